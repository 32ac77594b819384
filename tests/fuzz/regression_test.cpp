// Files that once made a reader misbehave (found by fuzzing), read through the real loaders.
// The sanitizer build catches undefined behaviour and leaks; both builds check the result.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/animation/gltf_reader.h"
#include "engine/audio/audio_stream.h"
#include "engine/render/image.h"
#include "engine/text/image_guard.h"

namespace {

std::string regression(const std::string& name) { return std::string(VH_REGRESSIONS_DIR) + "/" + name; }

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzRegressions, HostileSoundFilesAreRefused) {
    struct Case {
        const char* file;
        const char* error_part;  // a word of the reason given
    };
    const Case cases[] = {
        {"wav/wav-huge-allocation.wav", "WAV"},                     // data chunk claims 4 GB
        {"ogg/ogg-huge-allocation.ogg", "comment"},                 // vendor string length near 2^32
        {"ogg/ogg-leak-on-failure.ogg", "Vorbis"},
        {"ogg/ogg-negative-shift.ogg", "Vorbis"},
        {"ogg/ogg-slow-codebooks.ogg", "comment"},               // a comment count of 1.4 billion
        {"ogg/ogg-31-bit-codeword.ogg", "codebooks"},            // its mask overflowed a signed shift
        {"ogg/ogg-lookup-size-overflow.ogg", "codebooks"},       // 2^40 cast to int while sizing a table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto bytes = read_bytes(regression(c.file));
        ASSERT_FALSE(bytes.empty());
        const bool wav = std::string(c.file).starts_with("wav/");
        std::string error;
        auto stream = wav ? eng::decode_wav(bytes.data(), bytes.size(), &error)
                          : eng::decode_ogg(bytes.data(), bytes.size(), &error);
        EXPECT_FALSE(stream);
        EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
        EXPECT_FALSE(eng::load_audio_file(regression(c.file)));
    }
}

TEST(FuzzRegressions, OutOfRangeJointIndicesNeverReachTheMesh) {
    auto model = eng::read_glb_file(regression("glb/glb-joints-out-of-range.glb"));
    if (!model) return;  // refusing the whole model is also fine
    for (const auto& mesh : model->meshes) {
        for (const auto& surf : mesh.surfaces) {
            const auto& g = surf.geometry;
            ASSERT_EQ(g.joints.size(), g.weights.size());
            for (size_t i = 0; i < g.joints.size(); ++i) {
                for (int k = 0; k < 4; ++k) {
                    EXPECT_LE(g.joints[i][k], 65535u);
                    EXPECT_TRUE(g.weights[i][k] >= 0.0f && g.weights[i][k] <= 1.0f);
                }
            }
        }
    }
}

// JPEG tables claiming more than 256 codes (whole, or cut off by the file's end) overran the
// decoder's fixed table; an empty PNG data chunk made it copy from a null buffer, and a chunk
// claiming a gigabyte made it allocate two; 660 bytes claiming a huge picture kept it busy for seconds.
TEST(FuzzRegressions, ImagesTheDecoderMishandlesAreRefusedBeforeDecoding) {
    for (const char* file : {"image/jpeg-huffman-table-overflow.jpg", "image/jpeg-huffman-table-cut-short.jpg",
                             "image/jpeg-after-fill-bytes.jpg", "image/png-empty-image-data.png",
                             "image/png-chunk-claims-gigabytes.png", "image/jpeg-tiny-file-huge-picture.jpg",
                             "image/jpeg-table-overflow-in-header-read.jpg"}) {
        SCOPED_TRACE(file);
        auto bytes = read_bytes(regression(file));
        ASSERT_FALSE(bytes.empty());
        EXPECT_FALSE(eng::image_bytes_safe(bytes.data(), bytes.size()));
        EXPECT_FALSE(eng::Image::decode(bytes.data(), bytes.size()));
        EXPECT_FALSE(eng::Image::load(regression(file)));
    }
}

}  // namespace
