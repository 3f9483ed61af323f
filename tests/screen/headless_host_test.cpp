// The headless host: frames move from drawing to ended to shown only at endFrame and present;
// input comes out in the order it was queued.
#include "gfx/colors.h"

#include "screen/headless_host.h"
#include "screen/png_io.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pocket::screen {
namespace {

TEST(HeadlessHost, PresentShowsOnlyTheLastEndedFrame) {
    HeadlessHost host(240, 320);
    EXPECT_EQ(host.readPixels().pixel(0, 0), gfx::colors::kBlack) << "black before any frame";

    host.beginFrame().fill(gfx::colors::kWhite);
    host.endFrame();
    EXPECT_EQ(host.readPixels().pixel(0, 0), gfx::colors::kBlack) << "not shown before present";
    host.present();
    EXPECT_EQ(host.readPixels().pixel(0, 0), gfx::colors::kWhite);

    gfx::Framebuffer& next = host.beginFrame();
    EXPECT_EQ(next.pixel(5, 5), gfx::colors::kWhite) << "a frame starts from the previous one";
    next.setPixel(5, 5, gfx::colors::kNavy);
    host.present(); // the frame in progress is not complete: still the white one
    EXPECT_EQ(host.readPixels().pixel(5, 5), gfx::colors::kWhite);
    host.endFrame();
    host.present();
    EXPECT_EQ(host.readPixels().pixel(5, 5), gfx::colors::kNavy);
    EXPECT_EQ(host.presentedFrames(), 3);
}

TEST(HeadlessHost, InputComesOutInOrder) {
    HeadlessHost host(240, 320);
    EXPECT_FALSE(host.pollInput());
    host.pushInput({InputEvent::Kind::PenDown, 10, 20});
    host.pushInput({InputEvent::Kind::PenUp, 11, 21});
    const auto first = host.pollInput();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, InputEvent::Kind::PenDown);
    EXPECT_EQ(first->x, 10);
    const auto second = host.pollInput();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->kind, InputEvent::Kind::PenUp);
    EXPECT_EQ(second->y, 21);
    EXPECT_FALSE(host.pollInput());
}

TEST(HeadlessHost, ScreenshotIsThePresentedFrame) {
    HeadlessHost host(4, 3);
    host.beginFrame().fill(gfx::colors::kNavy);
    host.endFrame();
    host.present();
    const auto file = std::filesystem::temp_directory_path() / "pocket-headless-shot.png";
    const Expected<void> written = host.screenshot(file);
    ASSERT_TRUE(written) << written.error();
    const auto back = readPng(file);
    std::filesystem::remove(file);
    ASSERT_TRUE(back) << back.error();
    EXPECT_TRUE(back->samePixels(host.readPixels()));
}

} // namespace
} // namespace pocket::screen
