// The choice-list file: numbered items and named sections.
#pragma once

#include <string>
#include <vector>

constexpr int MaxChoiceItems = 565;
// Items 0..565; item 0 stays empty.
extern std::vector<std::string> ChoiceItems;

// Loads choices.dat (found as a supplied file); false when it cannot be read.
bool LoadChoiceList();
bool LoadChoiceListFrom(const std::string& bytes);
// Choices item k, "" outside the list.
const std::string& Choice(int k);
// Finds a section by name prefix (case ignored); the name comes back upper-cased.
void FindSection(std::string& name, int& index, int& number, bool& found);
// Position (1-based) of the first list item matching key, 0 when none. An empty key is taken
// from fieldValues[section number], trimmed and upper-cased, when fieldValues is given.
int FindInSection(std::string& key, std::string& section, int& prefixLength,
                  const std::vector<std::string>* fieldValues = nullptr);
// Reads a number the way a typed number is read: leading blanks, rounding half to even;
// text that does not start with a number is 0.
int ChoiceNumber(const std::string& text);
