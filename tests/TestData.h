#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// The program's shipped texts, read from the source tree.
inline std::string ReadSourceFile(const std::string &relativePath)
{
    const std::string path = std::string(ENGLISH_TEST_SOURCE_DIR) + "/" + relativePath;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Decodes UTF-8 into code points; throws on a malformed sequence.
inline std::u32string DecodeUtf8(const std::string &text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = c;
        if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0x80) {
            throw std::runtime_error("bad UTF-8 lead byte");
        }
        if (extra > 0 && i + extra >= text.size())
            throw std::runtime_error("truncated UTF-8 sequence");
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                throw std::runtime_error("bad UTF-8 continuation byte");
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

inline std::size_t CharCount(const std::string &text)
{
    return DecodeUtf8(text).size();
}
