// PNG round trips of framebuffers and the golden-image helper's three outcomes.
#include "gfx/colors.h"
#include "gfx/framebuffer.h"

#include "screen/golden.h"
#include "screen/png_io.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace pocket::screen {
namespace {

namespace fs = std::filesystem;

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "pocket-png-XXXXXX").string();
        const char* made = ::mkdtemp(tmpl.data());
        EXPECT_NE(made, nullptr);
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

gfx::Framebuffer noise(int w, int h, unsigned seed) {
    gfx::Framebuffer fb(w, h);
    std::mt19937 random(seed);
    for (gfx::Color& c : fb.pixels()) {
        c = 0xFF000000u | (random() & 0xFFFFFFu);
    }
    return fb;
}

// A write that did not happen fails the assertion with why not.
::testing::AssertionResult written(const Expected<void>& result) {
    if (result) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << result.error();
}

TEST(Png, RoundTripKeepsEveryPixel) {
    TempDir dir;
    const gfx::Framebuffer fb = noise(240, 320, 7);
    ASSERT_TRUE(written(writePng(dir.path() / "screen.png", fb)));
    const Expected<gfx::Framebuffer> back = readPng(dir.path() / "screen.png");
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->width(), 240);
    EXPECT_EQ(back->height(), 320);
    EXPECT_TRUE(back->samePixels(fb));
    EXPECT_FALSE(fs::exists(dir.path() / "screen.png.tmp"));
}

TEST(Png, BadFilesAreReportedNotRead) {
    TempDir dir;
    {
        std::ofstream(dir.path() / "garbage.png") << "not a png at all";
        std::ofstream truncated(dir.path() / "truncated.png", std::ios::binary);
        truncated.write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);
    }
    for (const char* name : {"garbage.png", "truncated.png", "missing.png"}) {
        const Expected<gfx::Framebuffer> read = readPng(dir.path() / name);
        ASSERT_FALSE(read) << name;
        EXPECT_NE(read.error().find(name), std::string::npos) << name << ": " << read.error();
    }
    const Expected<void> refused = writePng(dir.path() / "no-such-dir" / "x.png", noise(2, 2, 1));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("no-such-dir"), std::string::npos) << refused.error();
}

class GoldenHelper : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* v = std::getenv("POCKET_UPDATE_GOLDEN");
        saved_ = v ? std::optional<std::string>(v) : std::nullopt;
        ::unsetenv("POCKET_UPDATE_GOLDEN");
    }
    void TearDown() override {
        if (saved_) {
            ::setenv("POCKET_UPDATE_GOLDEN", saved_->c_str(), 1);
        }
    }
    TempDir dir_;
    std::optional<std::string> saved_;
};

TEST_F(GoldenHelper, MissingReferenceIsWrittenAndFails) {
    const fs::path ref = dir_.path() / "golden" / "Case.png";
    const gfx::Framebuffer fb = noise(8, 8, 1);
    const GoldenResult r = compareWithGolden(fb, ref);
    EXPECT_FALSE(r.matches);
    EXPECT_NE(r.message.find("no reference"), std::string::npos) << r.message;
    const auto reference = readPng(ref);
    ASSERT_TRUE(reference) << reference.error();
    EXPECT_TRUE(reference->samePixels(fb));
    EXPECT_TRUE(compareWithGolden(fb, ref).matches) << "second run compares with it";
}

TEST_F(GoldenHelper, MismatchWritesActualBesideTheReference) {
    const fs::path ref = dir_.path() / "Case.png";
    gfx::Framebuffer fb = noise(8, 8, 1);
    ASSERT_TRUE(written(writePng(ref, fb)));
    fb.setPixel(3, 5, gfx::rgb(1, 2, 3));
    const GoldenResult r = compareWithGolden(fb, ref);
    EXPECT_FALSE(r.matches);
    EXPECT_NE(r.message.find("(3, 5)"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("1 pixels differ"), std::string::npos) << r.message;
    EXPECT_EQ(actualPathFor(ref), dir_.path() / "Case-ACTUAL.png");
    const auto actual = readPng(dir_.path() / "Case-ACTUAL.png");
    ASSERT_TRUE(actual) << actual.error();
    EXPECT_TRUE(actual->samePixels(fb));

    const GoldenResult sized = compareWithGolden(noise(8, 9, 1), ref);
    EXPECT_FALSE(sized.matches);
    EXPECT_NE(sized.message.find("8x9"), std::string::npos) << sized.message;
}

TEST_F(GoldenHelper, MatchPassesAndClearsAnOldActual) {
    const fs::path ref = dir_.path() / "Case.png";
    const gfx::Framebuffer fb = noise(8, 8, 1);
    ASSERT_TRUE(written(writePng(ref, fb)));
    ASSERT_TRUE(written(writePng(actualPathFor(ref), noise(8, 8, 2))));
    const GoldenResult r = compareWithGolden(fb, ref);
    EXPECT_TRUE(r.matches) << r.message;
    EXPECT_FALSE(fs::exists(actualPathFor(ref)));
}

TEST_F(GoldenHelper, UpdateModeRewritesTheReference) {
    const fs::path ref = dir_.path() / "Case.png";
    ASSERT_TRUE(written(writePng(ref, noise(8, 8, 1))));
    ::setenv("POCKET_UPDATE_GOLDEN", "1", 1);
    const gfx::Framebuffer fb = noise(8, 8, 2);
    EXPECT_TRUE(compareWithGolden(fb, ref).matches);
    ::unsetenv("POCKET_UPDATE_GOLDEN");
    EXPECT_TRUE(compareWithGolden(fb, ref).matches);
}

} // namespace
} // namespace pocket::screen
