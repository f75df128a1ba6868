/*
 * Checks that pathFromNative and nativePath turn file-name bytes into a QString and back without
 * loss. A parameterised suite passes each NameCase through the round trip, whether its bytes are
 * valid UTF-8 or malformed sequences. Two plain tests show how the two kinds are told apart: valid
 * UTF-8 reads as its own text, and an invalid byte becomes a separate code unit.
 */
#include "platform/NativePath.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// label becomes the test name's suffix through the lambda at the end of the instantiation, so it
// may hold only letters, digits and underscores.
struct NameCase {
    const char* label;
    QByteArray bytes;
};

class NativePathTest : public ::testing::TestWithParam<NameCase> {};

// Every name the system can give comes back as exactly its bytes.
TEST_P(NativePathTest, RoundTripsTheBytes) {
    const QByteArray& bytes = GetParam().bytes;
    EXPECT_EQ(nativePath(pathFromNative(bytes)), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NativePathTest,
    ::testing::Values(NameCase{"ascii", "shoot/a.jpg"},
                      NameCase{"utf8", "F\xC3\xB6rster/\xE5\x86\x99\xE7\x9C\x9F.jpg"},
                      NameCase{"emoji", "\xF0\x9F\x93\xB7.png"},
                      NameCase{"latin1", "bad\xFF.jpg"},
                      NameCase{"cut_sequence", "x\xE5\x86.jpg"},
                      NameCase{"overlong_slash", "a\xC0\xAF" "b"},
                      NameCase{"encoded_surrogate", "s\xED\xB2\x80.gif"},
                      NameCase{"lone_continuations", "\x80\x81\xBF"},
                      NameCase{"past_unicode", "\xF4\x90\x80\x80"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(NativePath, ValidTextReadsAsItsText) {
    EXPECT_EQ(pathFromNative("F\xC3\xB6rster.jpg"), QStringLiteral("F\u00f6rster.jpg"));
    EXPECT_EQ(nativePath(QStringLiteral("F\u00f6rster.jpg")), QByteArray("F\xC3\xB6rster.jpg"));
}

TEST(NativePath, AnInvalidByteIsKeptApartFromText) {
    const QString name = pathFromNative("bad\xFF.jpg");
    // "bad" gives 3 units, the invalid byte 1 and ".jpg" 4, so 8 in all.
    EXPECT_EQ(name.size(), 8);
    // The byte 0xFF comes back as the single unit 0xDCFF, not as a text character.
    EXPECT_EQ(name.at(3).unicode(), 0xDCFF);
    EXPECT_TRUE(name.endsWith(QLatin1String(".jpg")));
}

} // namespace
} // namespace tessaly
