// The platform's XML document object, an automation server of this process
// registered as "Microsoft.XMLDOM" (built in; RegisterOleServer with an empty
// factory removes it, SetOleServersAbsent hides it). Members:
//   document: load(FileName) -> Boolean, parseError (errorCode, line),
//             documentElement
//   node:     nodeName, Text, childNodes, attributes (no object but for elements)
//   lists:    length, item(i) (from 0)
// Texts are UTF-8; the document's declared encoding is honoured. Comments,
// processing instructions and white space between elements are not nodes.
// Files are untrusted: nothing is loaded from outside (no network, no external
// DTD or entity) and no entity but the five predefined ones is expanded; a
// document that needs one fails to load.
#pragma once

#include <memory>
#include <string>

#include "Variants.h"

// A new, empty document object.
std::shared_ptr<IDispatch> NewXmlDocument();

// The text content of a parsed node and everything under it, UTF-8.
struct _xmlNode;
std::string XmlNodeText(const _xmlNode* N);
