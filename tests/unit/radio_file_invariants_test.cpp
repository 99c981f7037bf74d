// Radio data files over every model, on the supplied default images and on seeded random
// images: a file the program writes loads back to the very image it was written from, and a
// damaged or short file changes nothing at all, whichever load choice is taken.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "files_reports/radio_files.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "support/headless.h"
#include "support/model_choice.h"
#include "support/outcomes.h"

namespace {

// Writes, damages and loads image files for models 1 to 29 and compares the buffers cell by cell.
// The round-trip test puts each image from Images into the working buffer, writes it, scrambles
// the buffers and loads the file back. The damage test alters one good file in ten ways and tries
// three load choices on each, comparing with a copy of the buffers taken just before. Both work on
// the global ImageStore and Program, so each pass sets up its own starting state.
constexpr int RandomImagesPerModel = 8;

using Buffers = std::array<std::array<std::string, 3>, 256>;

// Copies the strings by value, so later writes to ImageStore do not reach the copy.
Buffers TakeBuffers() {
  Buffers b;
  for (int a = 0; a < 256; ++a)
    for (int k = 0; k < 3; ++k) b[a][k] = ImageStore[a][k];
  return b;
}

class RadioFileInvariants : public HeadlessSession {
 protected:
  // The seed is fixed and each test has its own fixture object, so a test draws the same sequence
  // whatever ran before it.
  std::mt19937 Random{20240315};

  void SetUp() override {
    HeadlessSession::SetUp();
    ASSERT_TRUE(LoadChoiceList());
    Program.VersionNumber = 29;
  }
  void FillRandom(int buffer) {
    std::uniform_int_distribution<int> byte(0, 255);
    for (int a = 0; a < 256; ++a) ImageStore[a][buffer] = HexDigits(byte(Random), 2);
  }
  // The working images to try for a model: its default image, then random ones.
  std::vector<std::vector<std::string>> Images(int model) {
    std::vector<std::vector<std::string>> images;
    // The model number is padded to two digits: 7 gives DEFLT07.EEP and 12 gives DEFLT12.EEP.
    std::string text,
        name = "DEFLT" + std::string(model < 10 ? "0" : "") + std::to_string(model) + ".EEP";
    EXPECT_TRUE(ReadWholeFile(SuppliedFilePath(name), text)) << name;
    std::vector<std::string> cells;
    int fileModel = 0, badLine = 0;
    EXPECT_TRUE(ParseImageFile(text, cells, fileModel, badLine)) << name;
    EXPECT_EQ(cells.size(), 256u) << name;
    images.push_back(cells);
    for (int i = 0; i < RandomImagesPerModel; ++i) {
      FillRandom(WorkingImage);
      std::vector<std::string> image;
      for (int a = 0; a < 256; ++a) image.push_back(ImageStore[a][WorkingImage]);
      images.push_back(image);
    }
    return images;
  }
};

TEST_F(RadioFileInvariants, AWrittenFileLoadsBackToTheSameImage) {
  for (int model = 1; model <= 29; ++model) {
    UseModel(model);
    int index = 0;
    // Images runs once, before the first pass, so scrambling the working buffer inside the loop
    // does not alter the list.
    for (const std::vector<std::string>& image : Images(model)) {
      SCOPED_TRACE("model " + std::to_string(model) + " image " + std::to_string(index++));
      for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = image[static_cast<size_t>(a)];
      // WriteImageFile takes the name by reference and changes it to the file's name, so each pass
      // starts with a fresh one.
      std::string name = "BACK", error;
      ASSERT_TRUE(WriteImageFile(name, "", error)) << error;
      // Without this, the buffer would still hold the written image and a load that did nothing
      // would pass.
      FillRandom(WorkingImage);
      FillRandom(FileImage);
      int fileModel = 0;
      ASSERT_TRUE(LoadShownOk("BACK", LoadChoice::All, fileModel));
      EXPECT_EQ(fileModel, model);
      for (int a = 0; a < 256; ++a) {
        ASSERT_EQ(ImageStore[a][WorkingImage], image[static_cast<size_t>(a)]) << "byte " << a;
        ASSERT_EQ(ImageStore[a][FileImage], image[static_cast<size_t>(a)]) << "byte " << a;
      }
    }
  }
}

TEST_F(RadioFileInvariants, ADamagedOrShortFileChangesNothing) {
  // With a null Text, Line is also the number of lines kept: 0 leaves an empty file and 255 leaves
  // 255 lines.
  struct Damage {
    const char* Name;
    int Line;          // 0-based line changed; -1 a random byte line
    const char* Text;  // its new text; nullptr: the file ends before it
  };
  const Damage damages[] = {
      {"empty file", 0, nullptr},
      {"one line", 1, nullptr},
      {"ends at a random line", -1, nullptr},
      {"ends after 255 lines", 255, nullptr},
      {"an empty byte line", -1, ""},
      {"a byte line of one digit", -1, "7"},
      {"a byte line of three digits", -1, "7A0"},
      {"a byte line that is not hex", -1, "G1"},
      {"a byte line with a control character", -1, "0\x1b"},
      {"the last byte line holds the model", 255, " 7 "},
  };
  const LoadChoice choices[] = {LoadChoice::All, LoadChoice::Channels, LoadChoice::Parameters};
  std::uniform_int_distribution<int> anyLine(0, 255);
  for (int model = 1; model <= 29; ++model) {
    UseModel(model);
    FillRandom(WorkingImage);
    std::string name = "GOOD", error;
    ASSERT_TRUE(WriteImageFile(name, "", error)) << error;
    std::string good;
    ASSERT_TRUE(ReadWholeFile("./GOOD.EEP", good));
    const std::vector<std::string> lines = SplitLines(good);
    // 256 byte lines, the model line and one empty line.
    ASSERT_EQ(lines.size(), 258u);
    for (const Damage& d : damages) {
      // Picked once per damage, so the three load choices meet the same file.
      const size_t at = static_cast<size_t>(d.Line >= 0 ? d.Line : anyLine(Random));
      std::string text;
      for (size_t i = 0; i < lines.size(); ++i) {
        if (i == at && d.Text == nullptr) break;
        text += (i == at ? std::string(d.Text) : lines[i]) + "\r\n";
      }
      ASSERT_TRUE(WriteFileAtomically("BAD.EEP", text, error)) << error;
      for (LoadChoice choice : choices) {
        SCOPED_TRACE("model " + std::to_string(model) + ", " + d.Name + " at line " +
                     std::to_string(at + 1) + ", choice " +
                     std::to_string(static_cast<int>(choice)));
        // All three buffers get different random bytes, so a copy from one to another would show
        // as well.
        for (int k = 0; k < 3; ++k) FillRandom(k);
        // A load that succeeds sets the origin to 2, so a 1 that survives shows the refusal left
        // it alone.
        Program.ImageOrigin = 1;
        MarkImageModified();
        const Buffers before = TakeBuffers();
        // Queued before the load, which waits for the spacebar after its message.
        Keys(" ");
        int fileModel = 0;
        EXPECT_FALSE(LoadShownOk("BAD", choice, fileModel));
        // Compared as one truth value; EXPECT_EQ would print up to 768 strings on a failure.
        ASSERT_TRUE(TakeBuffers() == before);
        EXPECT_EQ(Program.ImageOrigin, 1);
        EXPECT_TRUE(Program.ImageModified);
        EXPECT_NE(RowText(24).find("BAD.EEP"), std::string::npos) << RowText(24);
      }
    }
  }
}

}  // namespace
