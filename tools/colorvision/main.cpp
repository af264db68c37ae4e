// hexpeg-colorvision: how a screenshot looks to a player with deuteranopia or protanopia.
//
//   hexpeg-colorvision IN.png [IN2.png ...] [--out DIR]
//
// Writes NAME-deuteranopia.png and NAME-protanopia.png beside each input (or into DIR). The
// simulation is a 3×3 matrix on linear RGB (full dichromacy), the usual model for checking
// that a picture does not rely on red against green.
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/PixelImage.h"

namespace {

using hexpeg::platform::PixelImage;
using Matrix = std::array<std::array<float, 3>, 3>;

// Full-severity dichromat matrices in linear RGB.
constexpr Matrix kDeuteranopia = {{{0.367322f, 0.860646f, -0.227968f},
                                   {0.280085f, 0.672501f, 0.047413f},
                                   {-0.011820f, 0.042940f, 0.968881f}}};
// Each row gives one output channel as weights on linear red, green and blue. The weights of a row
// add up to 1 within rounding, so greys and white keep their value. Some are negative or above 1,
// so a product can leave the 0 to 1 range.
constexpr Matrix kProtanopia = {{{0.152286f, 1.052583f, -0.204868f},
                                 {0.114503f, 0.786281f, 0.099216f},
                                 {-0.003882f, -0.048116f, 1.051998f}}};

// Undoes the sRGB curve, because the matrices hold only for linear light. Bytes up to 10 take the
// straight segment (10/255 = 0.039), 11 and up the power curve; 128 comes out near 0.216.
float ToLinear(uint8_t c) {
    const float v = static_cast<float>(c) / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

uint8_t ToSrgb(float v) {
    // Clamping has to come before the encoding: pure red under protanopia gives blue -0.0039,
    // which would round to -13 and wrap to 243 as a byte.
    v = std::fmin(1.0f, std::fmax(0.0f, v));
    const float s = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    return static_cast<uint8_t>(std::lround(s * 255.0f));
}

PixelImage Simulate(const PixelImage& in, const Matrix& m) {
    // One table per channel: 256 decodes instead of one pow per pixel.
    std::array<float, 256> linear{};
    for (int i = 0; i < 256; ++i)
        linear[static_cast<std::size_t>(i)] = ToLinear(static_cast<uint8_t>(i));
    // The copy brings the image's other fields along; the loop then replaces each pixel from its
    // own old value.
    PixelImage out = in;
    for (uint32_t& p : out.pixels) {
        const float rgb[3] = {linear[PixelImage::Red(p)], linear[PixelImage::Green(p)],
                              linear[PixelImage::Blue(p)]};
        // Results are kept apart from rgb, since all three rows need the original channels.
        uint8_t c[3];
        for (int row = 0; row < 3; ++row)
            c[row] = ToSrgb(m[row][0] * rgb[0] + m[row][1] * rgb[1] + m[row][2] * rgb[2]);
        p = PixelImage::Pack(c[0], c[1], c[2], PixelImage::Alpha(p));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> inputs;
    std::string outDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A trailing --out without a directory fails this test and falls to the dash branch, which
        // prints the usage and returns 2.
        if (arg == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "usage: hexpeg-colorvision IN.png [IN2.png ...] [--out DIR]\n");
            return 2;
        } else {
            inputs.push_back(arg);
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: hexpeg-colorvision IN.png [IN2.png ...] [--out DIR]\n");
        return 2;
    }
    if (!outDir.empty()) {
        // With an error_code the call reports failure without throwing, and an existing directory
        // is no error.
        std::error_code ec;
        std::filesystem::create_directories(outDir, ec);
    }
    // Counts each unreadable input once and each unwritten output once; any of them makes the exit
    // code 1, while 2 is kept for bad usage.
    int failures = 0;
    for (const std::string& input : inputs) {
        PixelImage image;
        if (!hexpeg::platform::LoadPng(input, image)) {
            std::fprintf(stderr, "%s: not a readable image\n", input.c_str());
            ++failures;
            continue;
        }
        const std::filesystem::path in(input);
        // For a bare file name parent_path() is empty, and the output path stays relative to the
        // working directory.
        const std::filesystem::path dir =
            outDir.empty() ? in.parent_path() : std::filesystem::path(outDir);
        const std::string stem = in.stem().string();
        for (const auto& [name, matrix] :
             {std::pair{"deuteranopia", kDeuteranopia}, std::pair{"protanopia", kProtanopia}}) {
            const std::string out = (dir / (stem + "-" + name + ".png")).string();
            if (!hexpeg::platform::SavePng(Simulate(image, matrix), out)) {
                std::fprintf(stderr, "%s: could not be written\n", out.c_str());
                ++failures;
            } else {
                // Only written paths go to stdout, so the list can be piped on.
                std::printf("%s\n", out.c_str());
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
