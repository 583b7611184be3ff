/*
 * Walks the bank's lines block by block and sorts the blocks' texts into passages and questions by
 * their number of stem lines.
 */
#include "windows/QuestionTexts.h"

#include "bank/BankReader.h"

QuestionTexts QuestionTextsOf(const std::vector<std::string> &bankLines)
{
    constexpr std::size_t kPassageLines = 6;
    QuestionTexts texts;
    int cursor = 0;
    while (cursor < int(bankLines.size())) {
        // The loop ends only because this call moves cursor on.
        const bank::Block block = bank::ReadNextBlock(bankLines, cursor);
        const std::string stem = block.StemText();
        (block.stemLines.size() >= kPassageLines ? texts.passages : texts.questions)
            .append(QString::fromUtf8(stem.data(), qsizetype(stem.size())));
    }
    return texts;
}
