// SPDX-License-Identifier: MIT
#include "ui/layout.h"

#include <cstring>

// The same font as the kWindow constant below, exported for code outside this file.
const FontSpec kWindowFont{"System", 11, true, false};
const char *const kMakerAddress = "https://cheques.example/";

namespace
{
// Fonts shared by several rows; a row with an unusual font spells it out in place.
constexpr FontSpec kSans13{"MS Sans Serif", 13, false, false};
// Used by the two radio buttons of the header panel.
constexpr FontSpec kSans11{"MS Sans Serif", 11, false, false};
// The same values as kWindowFont, for rows that take the window's font.
constexpr FontSpec kWindow{"System", 11, true, false};
// Used by the three totals labels of the line panel.
constexpr FontSpec kTotals{"MS Serif", 16, true, false};
// Every colour carries a full 0xff alpha, so even black stays different from 0, which
// ControlLayout takes to mean the default colour; navy is for the "% a.m." label and the
// accumulated total.
constexpr QRgb kNavy = 0xff000080;
// Only the label under the logo uses it.
constexpr QRgb kBlue = 0xff0000ff;
// The interest total, lJUROS.
constexpr QRgb kTeal64 = 0xff004040;
// Black for lVALOR, given explicitly rather than left as 0.
constexpr QRgb kWindowText = 0xff000000;
} // namespace

// Back to front, as the window stacks them.
const ControlLayout kMainWindowLayout[] = {
    {.name = "Image1", .geometry = {-1, -1, 517, 531}, .font = kWindow},
    {.name = "Label6", .geometry = {22, 43, 32, 16}, .font = kSans13, .text = "Hoje:"},
    {.name = "lDATA", .geometry = {60, 43, 72, 16}, .font = kWindow},
    {.name = "BitBtn3", .geometry = {441, 498, 62, 25}, .font = kSans13, .text = "&Sair"},
    {.name = "BitBtn2", .geometry = {10, 498, 85, 25}, .font = kSans13, .text = "Im&primir"},
    {.name = "BitBtn1", .geometry = {335, 498, 91, 25}, .font = kSans13, .text = "&Reiniciar"},
    {.name = "Image2", .geometry = {363, 0, 151, 59}, .font = kWindow},
    {.name = "Label1",
     .geometry = {370, 55, 139, 13},
     .font = {"MS Sans Serif", 11, false, true},
     .color = kBlue},
    {.name = "Panel2", .geometry = {0, 69, 514, 68}, .font = kWindow},
    {.name = "Panel3", .geometry = {0, 137, 514, 353}, .font = kWindow},
    // The header panel.
    {.name = "Label7",
     .parent = "Panel2",
     .geometry = {3, 10, 0, 0},
     .font = kSans13,
     .text = "Data Base:"},
    {.name = "DATABASE",
     .parent = "Panel2",
     .geometry = {82, 7, 82, 24},
     .font = {"System", 13, true, false}},
    {.name = "SpeedButton2", .parent = "Panel2", .geometry = {164, 8, 24, 23}, .font = kWindow},
    {.name = "RadioButton1",
     .parent = "Panel2",
     .geometry = {207, 5, 90, 17},
     .font = kSans11,
     .text = "Juros Simples"},
    {.name = "RadioButton2",
     .parent = "Panel2",
     .geometry = {207, 20, 104, 17},
     .font = kSans11,
     .text = "Juros Compostos"},
    {.name = "Label8",
     .parent = "Panel2",
     .geometry = {335, 10, 0, 0},
     .font = kSans13,
     .text = "Taxa Juros:"},
    {.name = "TAXA",
     .parent = "Panel2",
     .geometry = {409, 7, 55, 24},
     .font = {"System", 15, true, false},
     .hint = "Digite a taxa do cálculo"},
    {.name = "Label9",
     .parent = "Panel2",
     .geometry = {466, 10, 0, 0},
     .font = kWindow,
     .text = "% a.m.",
     .color = kNavy},
    {.name = "Label5",
     .parent = "Panel2",
     .geometry = {3, 40, 0, 0},
     .font = kSans13,
     .text = "Observação:"},
    {.name = "LEMBRETE",
     .parent = "Panel2",
     .geometry = {82, 37, 343, 24},
     .font = kWindow,
     .hint = "Digite algo para que se lembre do que se trata"},
    {.name = "BT1",
     .parent = "Panel2",
     .geometry = {427, 35, 82, 29},
     .font = kSans13,
     .text = "&Gravar"},
    // The line panel.
    {.name = "DBGrid1",
     .parent = "Panel3",
     .geometry = {26, 6, 454, 287},
     .font = kSans13,
     .hint = "Digite <Ctrl+Deltete> para Apagar"},
    {.name = "Shape1", .parent = "Panel3", .geometry = {27, 295, 119, 25}, .font = kWindow},
    {.name = "Shape2", .parent = "Panel3", .geometry = {225, 295, 119, 25}, .font = kWindow},
    {.name = "Shape4", .parent = "Panel3", .geometry = {343, 295, 119, 25}, .font = kWindow},
    {.name = "lVALOR",
     .parent = "Panel3",
     .geometry = {31, 297, 113, 19},
     .font = kTotals,
     .text = "0.00",
     .color = kWindowText},
    {.name = "lJUROS",
     .parent = "Panel3",
     .geometry = {230, 297, 113, 19},
     .font = kTotals,
     .text = "0.00",
     .color = kTeal64},
    {.name = "lVALORACUM",
     .parent = "Panel3",
     .geometry = {346, 297, 113, 19},
     .font = kTotals,
     .text = "0.00",
     .color = kNavy},
    {.name = "DBNavigator1", .parent = "Panel3", .geometry = {27, 322, 216, 28}, .font = kWindow},
};
// The count is kept apart because the header declares the array without a bound, so sizeof works
// only in this file.
const int kMainWindowLayoutCount = int(sizeof kMainWindowLayout / sizeof kMainWindowLayout[0]);

// Linear search by exact, case-sensitive name; the first matching row wins and an unknown name
// gives nullptr. name must not be null, as strcmp reads it.
const ControlLayout *FindLayout(const char *name)
{
    for (const ControlLayout &row : kMainWindowLayout)
        if (std::strcmp(row.name, name) == 0)
            return &row;
    // Callers must check for nullptr before reading the row.
    return nullptr;
}
