/*
 * Models the editor's boxes by hand: maximum gives each box's upper bound, read and store map a
 * box to its PartyMember field, and limitedText, rounded and normalise use them to predict what
 * typing, rounding and showing a member do. store writes a stat and its second copy together,
 * which is the rule isNormal checks. Every function is static and no state is shared, so they may
 * be called in any order.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "fields/DisplayText.h"
#include "fields/FieldTable.h"
#include "fields/NumberReading.h"
#include "party/PartyMember.h"

namespace brindlemoor::testing {

// What each box does to a record, written out field by field and kept apart
// from the field table and the rounding under test, so the two can be
// checked against each other.
struct PartyModel {
    // The experience box and the six HP and PP boxes have their own bounds, every other box 255;
    // the lower bound is 0 throughout.
    static std::int32_t maximum(Box box) {
        switch (box) {
            case Box::txtExpP:
                return 2147483;
            case Box::txtHPR:
            case Box::txtPPR:
            case Box::txtsHPL:
            case Box::txtHPL:
            case Box::txtsPPL:
            case Box::txtPPL:
                return 9999;
            default:
                return 255;
        }
    }

    // Relies on the stat boxes lying contiguously in Box, from txtOffense through txtIQ.
    static bool isStat(Box box) { return box >= Box::txtOffense && box <= Box::txtIQ; }

    // Widened to 64 bits so any field's value, negative ones included, compares with 0 and the
    // maximum without overflow; the final return is reached only for a value outside the named
    // boxes.
    static std::int64_t read(const PartyMember& m, Box box) {
        switch (box) {
            case Box::txtLevel:
                return m.Level;
            case Box::txtExpP:
                return m.ExpP;
            case Box::txtHPR:
                return m.HPR;
            case Box::txtPPR:
                return m.PPR;
            case Box::txtOffense:
                return m.Offense;
            case Box::txtDefense:
                return m.Defense;
            case Box::txtSpeed:
                return m.Speed;
            case Box::txtGuts:
                return m.Guts;
            case Box::txtLuck:
                return m.Luck;
            case Box::txtVitality:
                return m.Vitality;
            case Box::txtIQ:
                return m.IQ;
            case Box::txtsHPL:
                return m.sHPL;
            case Box::txtHPL:
                return m.HPL;
            case Box::txtsPPL:
                return m.sPPL;
            case Box::txtPPL:
                return m.PPL;
        }
        return 0;
    }

    // The stat's second copy; only for the seven stat boxes.
    static std::uint8_t secondCopy(const PartyMember& m, Box box) {
        switch (box) {
            case Box::txtOffense:
                return m.Offense2;
            case Box::txtDefense:
                return m.Defense2;
            case Box::txtSpeed:
                return m.Speed2;
            case Box::txtGuts:
                return m.Guts2;
            case Box::txtLuck:
                return m.Luck2;
            case Box::txtVitality:
                return m.Vitality2;
            case Box::txtIQ:
                return m.IQ2;
            default:
                return 0;
        }
    }

    // v is already within 0 and the box's maximum.
    static void store(PartyMember& m, Box box, std::int64_t v) {
        // Both narrowings are made for every box, and with v in range neither loses a value.
        const auto u8 = static_cast<std::uint8_t>(v);
        const auto s16 = static_cast<std::int16_t>(v);
        switch (box) {
            case Box::txtLevel:
                m.Level = u8;
                break;
            case Box::txtExpP:
                m.ExpP = static_cast<std::int32_t>(v);
                break;
            case Box::txtHPR:
                m.HPR = s16;
                break;
            case Box::txtPPR:
                m.PPR = s16;
                break;
            case Box::txtOffense:
                // A stat box sets its second copy too, so a stored record keeps the two copies
                // equal.
                m.Offense = m.Offense2 = u8;
                break;
            case Box::txtDefense:
                m.Defense = m.Defense2 = u8;
                break;
            case Box::txtSpeed:
                m.Speed = m.Speed2 = u8;
                break;
            case Box::txtGuts:
                m.Guts = m.Guts2 = u8;
                break;
            case Box::txtLuck:
                m.Luck = m.Luck2 = u8;
                break;
            case Box::txtVitality:
                m.Vitality = m.Vitality2 = u8;
                break;
            case Box::txtIQ:
                m.IQ = m.IQ2 = u8;
                break;
            case Box::txtsHPL:
                m.sHPL = s16;
                break;
            case Box::txtHPL:
                m.HPL = s16;
                break;
            case Box::txtsPPL:
                m.sPPL = s16;
                break;
            case Box::txtPPL:
                m.PPL = s16;
                break;
        }
    }

    // The text LimitBox leaves for a typed text.
    static std::string limitedText(const std::string& typed, Box box) {
        // For Level (maximum 255), "300" becomes DisplayText(255), "-3" becomes "0" and "12.7"
        // stays as typed; a value failing both comparisons, such as NaN, also keeps the typed
        // text.
        const double v = ReadNumber(typed);
        if (v > maximum(box)) return DisplayText(maximum(box));
        if (v < 0) return "0";
        return typed;
    }

    // Nearest integer, halves to even (the default rounding mode), in range.
    static std::int64_t rounded(double v, Box box) {
        // The negated test sends zero, negatives and NaN to 0 in one check.
        if (!(v > 0)) return 0;
        // Clamping before nearbyint keeps a value like 1E300 from the int64 cast, where it would
        // overflow.
        if (v >= maximum(box)) return maximum(box);
        // Under round-to-nearest, 2.5 gives 2 and 3.5 gives 4; for Level, 254.5 gives 254, while
        // 254.6 rounds to 255 and returns the maximum.
        const double r = std::nearbyint(v);
        return r >= maximum(box) ? maximum(box) : static_cast<std::int64_t>(r);
    }

    // What showing a member does to its record: every field brought into
    // range, every second copy set to its stat.
    static void normalise(PartyMember& m) {
        // Assumes Box values 0 to kBoxCount-1 are exactly the boxes; an HPL of 12000 becomes 9999,
        // a negative HPR becomes 0, and store resets each stat's second copy.
        for (int b = 0; b < static_cast<int>(kBoxCount); ++b) {
            const Box box = static_cast<Box>(b);
            const std::int64_t v = read(m, box);
            store(m, box, v < 0 ? 0 : (v > maximum(box) ? maximum(box) : v));
        }
    }

    // Whether a record is as a shown member must be.
    static bool isNormal(const PartyMember& m) {
        // False at the first value out of range or the first stat whose copies differ; a record
        // just normalised returns true.
        for (int b = 0; b < static_cast<int>(kBoxCount); ++b) {
            const Box box = static_cast<Box>(b);
            const std::int64_t v = read(m, box);
            if (v < 0 || v > maximum(box)) return false;
            if (isStat(box) && secondCopy(m, box) != v) return false;
        }
        return true;
    }
};

}  // namespace brindlemoor::testing
