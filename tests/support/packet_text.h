// A request as the simulated board logs it: the body framed with the start byte, the length
// and the 16-bit sum, in upper-case hexadecimal ("1E 03 8F 00 FF 01 AF").
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

inline std::string packet(std::initializer_list<int> body)
{
    std::vector<int> bytes{0x1E, static_cast<int>(body.size())};
    bytes.insert(bytes.end(), body.begin(), body.end());
    int sum = 0;
    for (int b : bytes)
        sum += b;
    bytes.push_back((sum >> 8) & 0xFF);
    bytes.push_back(sum & 0xFF);
    std::string text;
    for (int b : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", b);
        // Appended rather than joined with operator+, on which GCC 12 at -O3 gives a false
        // -Wrestrict warning.
        if (!text.empty())
            text += ' ';
        text += hex;
    }
    return text;
}
