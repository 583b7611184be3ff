#pragma once

#include "engine/Utf8.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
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
    std::optional<std::u32string> cps = utf8::Decode(text);
    if (!cps)
        throw std::runtime_error("malformed UTF-8: " + text);
    return *std::move(cps);
}

inline std::size_t CharCount(const std::string &text)
{
    return DecodeUtf8(text).size();
}
