// Vectors and matrices end to end through the stand-in and the simulator, in both byte orders.
#include "tests/components/dormant/StandInFixture.h"
#include "dormant/items/TQylMatrix.h"
#include "dormant/items/TQylVector.h"

namespace {

using namespace standin;

// Drives vector and matrix items through the connection against the simulated device, then
// compares what the item holds with what the engine stores. Attach gives each item its parent and
// its connection, and Matrix builds the three-by-four map of words that two of the tests share.
// Requests counts the exchanges, so the tests also pin how many transfers an operation costs. The
// items belong to owner, a member of this class, so they are deleted before the base class's
// members go.
class ArrayStandIn : public StandInTest {
 protected:
  template <typename Item>
  Item* Attach(Item* item) {
    item->setParent(&owner);
    item->SetConnection(&connection.connection);
    return item;
  }
  TQylMatrix* Matrix() {
    auto* matrix = Attach(new TQylMatrix(nullptr, kMatrix));
    matrix->SetDataLength(2);
    matrix->SetColCount(4);
    matrix->SetRowCount(3);
    return matrix;
  }
  QObject owner;
};

TEST_P(ArrayStandIn, AVectorReadsAndWritesTheWholeItem) {
  auto* vector = Attach(new TQylVector(nullptr, kVector, -1, -1));
  vector->SetArrayDimension(5);
  double values[5] = {};
  // One request fetches all five bytes. The 255 shows that the bytes are taken as unsigned.
  ASSERT_TRUE(vector->GetData(values));
  EXPECT_EQ(std::vector<double>(values, values + 5), (std::vector<double>{1, 2, 3, 4, 255}));
  const double written[5] = {10, 20, 30, 40, 50};
  ASSERT_TRUE(vector->SetData(written));
  EXPECT_EQ(engine.ItemContents(kAddress, kVector), (Bytes{10, 20, 30, 40, 50}));
  // Writes the value 7 to element 3 alone; the neighbours 30 and 50 must survive.
  ASSERT_TRUE(vector->SetData(7, 3));
  EXPECT_EQ(engine.ItemContents(kAddress, kVector), (Bytes{10, 20, 30, 7, 50}));
  EXPECT_EQ(Requests(), 3u);
}

TEST_P(ArrayStandIn, AMatrixReadsRowByRowAndWritesRowsAndElements) {
  TQylMatrix* matrix = Matrix();
  ASSERT_TRUE(matrix->Refresh());
  // One request for each of the three rows, not one for each of the twelve elements.
  EXPECT_EQ(Requests(), 3u);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(matrix->GetInt(r, c), 1000 + r * 4 + c);
  const double row[4] = {1, 2, 3, 4};
  ASSERT_TRUE(matrix->SetData(row, 1));
  // 0xFFFF has equal bytes, so this element looks the same in both byte orders; the other words
  // show the order.
  ASSERT_TRUE(matrix->SetInt(2, 3, -1 & 0xFFFF));
  Bytes expected;
  for (int value : {1000, 1001, 1002, 1003, 1, 2, 3, 4, 1008, 1009, 1010, 0xFFFF}) {
    const Bytes w = Word(value, BigEndian());
    expected.insert(expected.end(), w.begin(), w.end());
  }
  EXPECT_EQ(engine.ItemContents(kAddress, kMatrix), expected);
  EXPECT_EQ(Requests(), 5u);
}

TEST_P(ArrayStandIn, AVectorByAddressReadsTheMemory) {
  auto* vector = Attach(new TQylVector(nullptr, kVector, -1, -1));
  vector->SetArrayDimension(3);
  vector->ByAddress = true;
  vector->Address = 1;
  // kVector itself starts with 1, 2, 3, so the different values expected below show that the read
  // went by Address and not by item.
  ASSERT_TRUE(vector->Refresh());
  EXPECT_EQ(vector->EcuData(), (std::vector<int>{0x20, 0x30, 0x40}));
}

TEST_P(ArrayStandIn, ARefusedRowWriteKeepsTheHeldValues) {
  TQylMatrix* matrix = Matrix();
  matrix->SetSerialCode(kLocked);  // a one-byte item: the device refuses a row of words
  int errors = 0;
  matrix->OnError = [&](TQylSerialData*, int, bool writing) { errors += writing ? 1 : 0; };
  const double row[4] = {1, 2, 3, 4};
  EXPECT_FALSE(matrix->SetData(row, 0));
  EXPECT_EQ(errors, 1);
  // Nothing was read before, so the twelve elements are still 0; a row stored ahead of the
  // device's answer would show up here as 1, 2, 3, 4.
  EXPECT_EQ(matrix->EcuData(), std::vector<int>(12, 0));
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, ArrayStandIn, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

}  // namespace
