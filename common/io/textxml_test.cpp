#include "common/io/textxml.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/base/fileio.h"

TEST(TextXmlTest, SummaryPrintsAsIndentedBlocks) {
    CSafePtr<CTextXML> root(new CTextXML("casting"));
    root->AddIntItem("Version", 1);
    CTextXML* entity = CTextXML::AddSection(root.get(), "Entity");
    entity->AddTextItem("Name : Cavity");
    entity->AddTypeItem(1, 2);
    entity->AddBoolItem("Visible", 1);
    entity->AddBoolItem("Locked", 2);
    CTextXML* init = CTextXML::AddSection(entity, "Initial condition");
    init->AddFloatItem("Temperature", 680.123456f);
    init->AddVectorItem("Velocity", 0.0f, -1.5f, 1e-5f);
    init->AddPositionIndexItem(3, -4, 5);
    CTextXML::AddSection(root.get(), "Empty");
    auto* mould = CTextXML::AddSection(root.get(), "Mould");
    mould->AddTypeItem(2, 0);
    mould->AddTypeItem(1, -1);

    std::string text;
    CTextXML::WriteText(root.get(), 0, text);
    EXPECT_EQ(text, "\n[casting]\n"
                    "Version : 1\n"
                    "\n    [Entity]\n"
                    "    Name : Cavity\n"
                    "    Type : CAST(RUNNER)\n"
                    "    Visible : TRUE\n"
                    "    Locked : FALSE\n"
                    "\n        [Initial condition]\n"
                    "        Temperature : 680.123\n"
                    "        Velocity : 0, -1.5, 1e-05\n"
                    "        Position Index : 3, -4, 5\n"
                    "\n    [Empty]\n"
                    "\n    [Mould]\n"
                    "    Type : MOLD\n"
                    "    Type : CAST(NONE)\n");

    // Sections are ordinary elements: named "TextXMLItem", lines as "Text" attributes.
    EXPECT_EQ(entity->GetName(), "TextXMLItem");
    EXPECT_EQ(entity->GetText(), "Entity");
    EXPECT_EQ(entity->GetAttributes()[0]->GetName(), "Text");
}

TEST(TextXmlTest, WriteTextReportsFailedWrites) {
    CTextXML root("r");
    root.AddTextItem("line");
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(CTextXML::WriteText(&root, 0, f));
    tn::fault::Inject(tn::fault::Op::Write, 1);
    EXPECT_FALSE(CTextXML::WriteText(&root, 0, f));
    tn::fault::Reset();
    std::fclose(f);
}
