// Helpers of the condition tests: XML trees through a real file, set-up records in both
// forms, and the attribute names of an element.
#pragma once

#include "common/io/xmlelem.h"
#include "setup/model/values/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace condtest {

// Saves `root` to a real file and loads it again, as the condition XML travels.
inline std::unique_ptr<CElem> ThroughFile(const CElem& root) {
    static int serial = 0;
    const auto path = std::filesystem::temp_directory_path() /
                      ("tn_cond_" + std::to_string(::getpid()) + "_" + std::to_string(serial++) + ".xml");
    EXPECT_TRUE(root.Save(path));
    std::unique_ptr<CElem> back(CElem::Load(path));
    std::filesystem::remove(path);
    EXPECT_TRUE(back != nullptr);
    return back;
}

inline std::vector<std::string> AttrNames(const CElem* e) {
    std::vector<std::string> names;
    for (const CElemAttr* a : e->GetAttributes())
        names.push_back(a->GetName());
    return names;
}

inline std::string Attr(const CElem* e, const char* name) {
    std::string s;
    if (e != nullptr) VariantGetText(e->GetAttribute(name), s);
    return s;
}

inline std::vector<std::string> ChildNames(const CElem* e) {
    std::vector<std::string> names;
    for (const CElem* c : e->GetChildren())
        names.push_back(c->GetName());
    return names;
}

// A record written in both forms: its text, its binary bytes, and whether they carry the
// same values in the same order.
template <class W> std::pair<std::string, std::string> BothForms(const W& write) {
    testsupport::Capture text, binary;
    write(text.file(), false);
    write(binary.file(), true);
    EXPECT_TRUE(text.file().ok());
    EXPECT_TRUE(binary.file().ok());
    return {text.str(), binary.str()};
}

inline std::string Int32(int32_t v) {
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

} // namespace condtest
