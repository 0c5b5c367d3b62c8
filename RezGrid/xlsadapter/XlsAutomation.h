// The in-process spreadsheet automation server: "Excel.Application" served by
// the workbook engine, so that code written for late-bound spreadsheet
// automation runs without an outside program.
#pragma once

#include <functional>
#include <string>

#include "Variants.h"

class TXLSFile;

// Registers the server with the process's automation servers (idempotent).
void RegisterXlsAutomationServer();

// Where workbooks shown by "Visible" are saved: ~/Documents/Wendolax unless
// set (an empty folder restores the default).
void SetXlsAutomationDocumentsFolder(const std::string& Folder);
std::string XlsAutomationDocumentsFolder();

// The files the Save As dialog never writes, a program's own: asked for the
// file chosen, the message telling the person what that file is and why it
// is refused; empty for a file that may be written. None unless set; setting
// none restores that.
using TXlsSaveAsGuard = std::function<std::string(const std::string& FileName)>;
void SetXlsAutomationSaveAsGuard(TXlsSaveAsGuard Guard);

// Computes the value of a formula cell read through the server. The file's
// active sheet is the cell's sheet; Row and Col are 1-based; Cached is the
// result stored with the formula. The engine's formula evaluator answers
// unless another is set; setting none restores it.
using TXlsFormulaEvaluator =
    std::function<Variant(TXLSFile& File, int Row, int Col, const Variant& Cached)>;
void SetXlsFormulaEvaluator(TXlsFormulaEvaluator Evaluator);
