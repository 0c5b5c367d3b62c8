// The settings file: the input is the file; every section and key is listed
// and read in every type, then one key is written and must read back.
#include <memory>

#include "Classes.h"
#include "FuzzSupport.h"
#include "IniFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string file = ScratchFile(".ini");
    WriteScratch(file, std::string(reinterpret_cast<const char*>(Data), Size));
    Refused([&] {
        TIniFile ini(file);
        TStringList sections, keys, values;
        ini.ReadSections(&sections);
        std::string someSection, someKey;
        for (int s = 0; s < sections.Count(); s++) {
            const std::string section = sections.Strings(s);
            (void)ini.SectionExists(section);
            ini.ReadSection(section, &keys);
            ini.ReadSectionValues(section, &values);
            for (int k = 0; k < keys.Count(); k++) {
                const std::string key = keys.Strings(k);
                (void)ini.ValueExists(section, key);
                (void)ini.ReadString(section, key, "");
                (void)ini.ReadInteger(section, key, 0);
                (void)ini.ReadBool(section, key, false);
                (void)ini.ReadFloat(section, key, 0);
                (void)ini.ReadDateTime(section, key, 0);
                someSection = section;
                someKey = key;
            }
        }
        if (someKey.empty()) return;
        // A value that could be misread: outer blanks and quotes.
        const std::string value = " \"" + someSection + "=" + someKey + "\" ";
        ini.WriteString(someSection, someKey, value);
        if (ini.ReadString(someSection, someKey, "") != value) Finding("a written value reads back otherwise");
        TIniFile fresh(file);
        if (fresh.ReadString(someSection, someKey, "") != value) Finding("a written value reads back otherwise from the file");
    });
    std::remove(file.c_str());
    return 0;
}
