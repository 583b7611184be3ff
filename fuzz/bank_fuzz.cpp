// Fuzz target for the bank's line splitter and block reader (and the build's
// bank check, which reads the same text). The input is taken as the bank's
// text. Out-of-bounds reads are caught by the sanitizers and by checked
// indexing; the properties below abort with a message when they fail:
// - the splitter's lines joined with line feeds give the text back, and no
//   line holds a line feed;
// - every read moves the cursor forward by exactly the lines of the block
//   (stem, options and up to two separators) and never past the last line,
//   and leaves it where it was once the lines are used up;
// - the marker is -1 or the index of the last option marked with "*";
// - the stem and the options are the lines as written, each option without
//   its first character;
// - the check's findings name lines that exist, in order.
#include "bank/BankCheck.h"
#include "bank/BankReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

#define FUZZ_CHECK(condition)                                                                 \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (false)

void CheckSplit(const std::string &text, const std::vector<std::string> &lines)
{
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        FUZZ_CHECK(lines[i].find('\n') == std::string::npos);
        if (i > 0)
            joined += '\n';
        joined += lines[i];
    }
    if (!text.empty() && text.back() == '\n')
        joined += '\n';
    FUZZ_CHECK(joined == text);
}

// Reads one block from cursor and checks it against the lines it came from.
bool ReadAndCheck(const std::vector<std::string> &lines, int &cursor)
{
    const int count = static_cast<int>(lines.size());
    const int before = cursor;
    const bank::Block block = bank::ReadNextBlock(lines, cursor);

    if (before < 0 || before >= count) {
        FUZZ_CHECK(cursor == before);
        FUZZ_CHECK(block.stemLines.empty() && block.options.empty());
        FUZZ_CHECK(block.correctIndex == -1);
        return false;
    }
    FUZZ_CHECK(cursor > before);
    FUZZ_CHECK(cursor <= count);

    const int stems = static_cast<int>(block.stemLines.size());
    const int options = static_cast<int>(block.options.size());
    const int consumed = cursor - before;
    FUZZ_CHECK(consumed >= stems + options && consumed <= stems + options + 2);

    int at = before;
    for (const std::string &stem : block.stemLines) {
        FUZZ_CHECK(stem == lines[static_cast<std::size_t>(at)]);
        FUZZ_CHECK(stem != bank::kSeparator);
        ++at;
    }
    // A block ends at a separator, or where the lines end.
    const bool stemClosed = at < count;
    if (stemClosed) {
        FUZZ_CHECK(lines[static_cast<std::size_t>(at)] == bank::kSeparator);
        ++at;
    } else {
        FUZZ_CHECK(options == 0);
    }

    int lastMarked = -1;
    for (int i = 0; i < options; ++i) {
        const std::string &line = lines[static_cast<std::size_t>(at)];
        const std::string &text = block.options[static_cast<std::size_t>(i)];
        FUZZ_CHECK(line != bank::kSeparator);
        FUZZ_CHECK(text.size() <= line.size());
        FUZZ_CHECK(line.compare(line.size() - text.size(), text.size(), text) == 0);
        const std::size_t marker = line.size() - text.size();
        FUZZ_CHECK(line.empty() ? marker == 0 : marker >= 1 && marker <= 4);
        if (!line.empty() && static_cast<unsigned char>(line[0]) < 0x80)
            FUZZ_CHECK(marker == 1);
        if (!line.empty() && line[0] == '*')
            lastMarked = i;
        ++at;
    }
    if (at < count) {
        FUZZ_CHECK(lines[static_cast<std::size_t>(at)] == bank::kSeparator);
        ++at;
    }
    FUZZ_CHECK(at == cursor);

    FUZZ_CHECK(block.correctIndex == lastMarked);
    FUZZ_CHECK(block.correctIndex == -1 ||
               (block.correctIndex >= 0 && block.correctIndex < options));

    std::size_t stemText = 0;
    for (const std::string &stem : block.stemLines)
        stemText += stem.size() + 1;
    FUZZ_CHECK(block.StemText().size() == stemText);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::vector<std::string> lines = bank::SplitLines(text);
    CheckSplit(text, lines);
    const int count = static_cast<int>(lines.size());

    // From the start, the way a test reads the bank, until the lines run out.
    int cursor = 0;
    int reads = 0;
    while (ReadAndCheck(lines, cursor))
        FUZZ_CHECK(++reads <= count);
    FUZZ_CHECK(cursor == count);

    // From a cursor the input chooses, in range or not.
    if (size > 0) {
        cursor = static_cast<int>(static_cast<std::int8_t>(data[0])) % (count + 3);
        reads = 0;
        while (ReadAndCheck(lines, cursor))
            FUZZ_CHECK(++reads <= count);
    }

    const std::vector<bank::Finding> findings = bank::CheckBank(text);
    int previous = 1;
    for (const bank::Finding &finding : findings) {
        FUZZ_CHECK(finding.line >= previous && finding.line <= count + 1);
        FUZZ_CHECK(!finding.message.empty());
        previous = finding.line;
    }
    return 0;
}
