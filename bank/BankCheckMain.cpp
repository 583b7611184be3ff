// bank-check FILE [NAME]: checks a question bank before it is compiled into
// the program. Prints each problem as "NAME:LINE: what is wrong" (NAME
// defaults to FILE) and exits with 1 when there is any, 2 when FILE cannot be
// read, 0 when the bank is fine.
#include "bank/BankCheck.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: bank-check FILE [NAME]\n";
        return 2;
    }
    const std::string name = argc == 3 ? argv[2] : argv[1];
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << name << ": cannot read the question bank\n";
        return 2;
    }
    // An empty file copies nothing and leaves the text empty, which the check reports.
    std::ostringstream text;
    text << in.rdbuf();

    const std::vector<bank::Finding> findings = bank::CheckBank(text.str());
    constexpr std::size_t kShown = 30;
    for (std::size_t i = 0; i < findings.size() && i < kShown; ++i)
        std::cerr << bank::FormatFinding(name, findings[i]) << '\n';
    if (findings.size() > kShown)
        std::cerr << name << ": " << findings.size() - kShown << " more problems not shown\n";
    if (!findings.empty()) {
        std::cerr << name << ": the question bank has " << findings.size()
                  << (findings.size() == 1 ? " problem" : " problems")
                  << "; fix it and build again\n";
        return 1;
    }
    return 0;
}
