// The map grid's tests: a 2 x 3 map and two reference vectors over the recording serial library,
// a grid in a shown window, and the writes the library took.
#pragma once

#include <QTest>

#include "tests/components/dormant/DormantFixture.h"
#include "tests/components/dormant/WidgetFixture.h"
#include "dormant/grid/TQylGrid.h"

class GridTest : public DormantWidgetTest, public RecordingConnection {
 protected:
  using CallList = std::vector<std::string>;

  void SetUp() override {
    library = Library();
    ASSERT_NE(library, nullptr);
    matrix.SetColCount(3);
    matrix.SetRowCount(2);
    for (TQylSerialData* item : std::initializer_list<TQylSerialData*>{&matrix, &columns, &rows}) {
      item->SetConnection(&connection);
      item->SetDataLength(2);
      item->SetSigned(true);
    }
    Fill({10, 20, 30, 40, 50, 60});
    columns.SetArrayDimension(3);
    rows.SetArrayDimension(2);
    SetReferences(columns, {0, 10, 20});
    SetReferences(rows, {1, 2});
    grid = new TQylGrid(&window);
    grid->setObjectName("Grid");
    grid->SetMatrix(&matrix);
    grid->ColReferences()->SetData(&columns);
    grid->RowReferences()->SetData(&rows);
    window.resize(400, 300);
    grid->setGeometry(10, 10, 300, 120);
    TakeCalls(library);
  }

  void ShowWindow() {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // The map's values row after row, written while the device takes them.
  void Fill(const std::vector<double>& values) {
    std::vector<double> row0(values.begin(), values.begin() + 3), row1(values.begin() + 3, values.end());
    double* rows2[] = {row0.data(), row1.data()};
    ASSERT_TRUE(matrix.SetData(rows2));
  }
  static void SetReferences(TQylVector& vector, std::vector<double> values) {
    vector.SetArrayDimension(static_cast<int>(values.size()));
    ASSERT_TRUE(vector.SetData(values.data()));
  }
  // The element writes the library took since the last time, as "row col value" or "index value".
  CallList Writes() {
    CallList writes;
    for (const std::string& call : TakeCalls(library))
      if (call.rfind("Write", 0) == 0) writes.push_back(call.substr(call.find(' ', call.find(' ') + 1) + 1));
    return writes;
  }

  TRecordingSerLibrary* library = nullptr;
  TQylMatrix matrix{nullptr, 0x19};
  TQylVector columns{nullptr, 0x18, -1, -1};
  TQylVector rows{nullptr, 0x1A, -1, -1};
  TQylGrid* grid = nullptr;
};
