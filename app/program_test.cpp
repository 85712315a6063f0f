#include "app/program.h"

#include <gtest/gtest.h>

TEST(ProgramTexts, AreCodePage852Bytes) {
  EXPECT_EQ(kTitleText, "Sz\x94vegf\xA0jl -> lapozott sz\x94vegf\xA0jl");
  EXPECT_EQ(kTitleText.size(), 33u);
  EXPECT_EQ(kPromptText, "List\xA0zand\xA2 f\xA0jl (Proba):");
  EXPECT_EQ(kPromptText.size(), 24u);
}

TEST(ProgramTexts, NoticesNameTheSourceAndThePagedFile) {
  EXPECT_EQ(ConversionNoticeText("level.txt"),
            "\"level.txt\" f\xA0jl konverzi\xA2ja a lapozott \"level.txt.page\" f\xA0jlba");
  EXPECT_EQ(ListerNoticeText("Proba"), "Lapozott list\xA0z\xA2 program ind\xA1t\xA0sa a \"Proba.page\" f\xA0jlhoz");
  EXPECT_EQ(ConversionNoticeText(" "), "\" \" f\xA0jl konverzi\xA2ja a lapozott \" .page\" f\xA0jlba");
}
