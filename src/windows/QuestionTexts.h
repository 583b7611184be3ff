#pragma once

#include "forms/TextFit.h"

#include <string>
#include <vector>

// The questions' texts as the test shows them, read from the bank's lines.
// A question whose text runs to six lines or more is a text to read.
QuestionTexts QuestionTextsOf(const std::vector<std::string> &bankLines);
