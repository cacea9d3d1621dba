#pragma once

// The RX7310T receiver's clock and format words, the four menu fields that
// each own part of one word, and the menu items with the code (Tag) each
// puts into its field.

#include <array>
#include <cstdint>
#include <string_view>

namespace vexo {

enum class ReceiverWordId { clock, format };

struct ReceiverField {
    ReceiverWordId word;
    uint16_t keepMask;  // bits outside the field
    int32_t shift;
    int32_t address;    // receiver address the whole word goes to
};

inline constexpr ReceiverField pllSckField{ReceiverWordId::clock, 0xFF9F, 5, 0xE8};    // bits 6-5
inline constexpr ReceiverField xinSckField{ReceiverWordId::clock, 0x0FFF, 12, 0xE8};   // bits 15-12
inline constexpr ReceiverField ckOutDivField{ReceiverWordId::clock, 0xFF7F, 7, 0xE8};  // bit 7
inline constexpr ReceiverField formatField{ReceiverWordId::format, 0xF8FF, 8, 0xE9};   // bits 10-8

// ((tag << shift) | (word & keepMask)) & 0xFFFF; the tag is not cut to the
// field's width.
uint16_t updatedReceiverWord(uint16_t word, const ReceiverField& field, int32_t tag);

struct ReceiverWords {
    uint16_t clock = 0x1000;   // XIN 12.288MHz, CK OUT 1/1, PLL 256fs
    uint16_t format = 0x0002;  // Left-Justified; bit 1 always set

    uint16_t& word(ReceiverWordId id) { return id == ReceiverWordId::clock ? clock : format; }

    // A menu pick: stores the new word and returns it for the send.
    uint16_t pick(const ReceiverField& field, int32_t tag)
    {
        uint16_t& w = word(field.word);
        w = updatedReceiverWord(w, field, tag);
        return w;
    }
};

struct ReceiverMenuItem {
    std::string_view name;
    std::string_view caption;
    int32_t tag;                 // the code put into the field
    const ReceiverField* field;
    bool checkedAtStart;
};

// In menu order. Several XIN items share a code; they go out as they are.
inline constexpr std::array<ReceiverMenuItem, 16> receiverMenuItems{{
    {"N256fs1", "256fs", 0, &pllSckField, true},
    {"N384fs1", "384fs", 1, &pllSckField, false},
    {"N512fs1", "512fs", 2, &pllSckField, false},
    {"N512fs2", "512fs/2", 3, &pllSckField, false},
    {"N112896MHz1", "11.2896MHz", 0, &xinSckField, false},
    {"N12288MHz1", "12.288MHz", 1, &xinSckField, true},
    {"N169344MHz1", "16.9344MHz", 2, &xinSckField, false},
    {"N225792MHz1", "22.5792MHz", 1, &xinSckField, false},
    {"N24576MHz1", "24.576MHz", 2, &xinSckField, false},
    {"N338688MHz1", "33.8688MHz", 2, &xinSckField, false},
    {"NoXtal", "No X'tal", 8, &xinSckField, false},
    {"N111", "1/1", 0, &ckOutDivField, true},
    {"N121", "1/2", 1, &ckOutDivField, false},
    {"LeftJustified1", "Left-Justified", 0, &formatField, true},
    {"IIS1", "IIS", 1, &formatField, false},
    {"RightJustified1", "Right-Justified", 4, &formatField, false},
}};

} // namespace vexo
