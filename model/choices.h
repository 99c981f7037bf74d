// The choice-list file: numbered items and named sections.
#pragma once

#include <string>
#include <vector>

constexpr int MaxChoiceItems = 565;
// Items 0..565; item 0 stays empty.
extern std::vector<std::string> ChoiceItems;
// Number of items kept from the file (the last filled item); lookups never walk past it.
extern int ChoiceCount;
// Empties the choice list, as before it is first loaded.
void ForgetChoiceList();

// Loads choices.dat (found as a supplied file); false when it cannot be read (the list is
// then empty). Lines end in CR LF or LF; empty lines and lines starting with "'" are passed
// over; a file of more than 565 kept lines keeps the first 565.
bool LoadChoiceList();
// Whether the loaded list holds what the program asks of it: the fixed messages (items 1 to 88),
// every section the program looks up by name with its list ended before the last item, the
// 29 model names, no item holding control bytes (a NUL-filled line) and none longer than a
// screen row could ever use. False with the first problem found, in words.
bool CheckChoiceList(std::string& problem);
// The same from the file's bytes.
bool LoadChoiceListFrom(const std::string& bytes);
// Choices item k, "" outside the list.
const std::string& Choice(int k);
// Finds a section by name prefix (case ignored); the name comes back upper-cased.
void FindSection(std::string& name, int& index, int& number, bool& found);
// Position (1-based) of the first list item matching key, 0 when none. An empty key is taken
// from fieldValues[section number], trimmed and upper-cased, when fieldValues is given.
// prefixLength (0: whole items) is set to 0 on return. A missing section, or a list without its
// end item before the last item kept, gives 0.
int FindInSection(std::string& key, std::string& section, int& prefixLength,
                  const std::vector<std::string>* fieldValues = nullptr);
// The list item at a 1-based position of a section; "" when the section is missing or its list
// ends (at "x", "Y" or the last item kept) before that position.
std::string SectionItem(const std::string& section, int position);
// Reads a number the way a typed number is read: leading blanks, rounding half to even;
// text that does not start with a number is 0.
int ChoiceNumber(const std::string& text);
