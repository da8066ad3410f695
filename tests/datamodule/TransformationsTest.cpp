// The data module's transformations: the linear coefficients at work and the conversions done in
// code, both ways.
#include <gtest/gtest.h>

#include "datamodule/DataModuleTransformations.h"
#include "datamodule/SensorConversions.h"

namespace {

double ToUser(TBaseTransformation* transformation, double raw) {
  double user = 0;
  EXPECT_EQ(transformation->Transform(raw, &user), 0);
  return user;
}

double ToDevice(TBaseTransformation* transformation, double user) {
  double raw = 0;
  EXPECT_EQ(transformation->AntiTransform(user, &raw), 0);
  return raw;
}

TEST(DataModuleTransformations, NamedAndWorkingAsTheSensorsNeed) {
  QObject owner;
  const TDataModuleTransformations t(&owner);
  EXPECT_EQ(t.All().size(), 14u);
  EXPECT_EQ(t.Find("TransformationGravity"), t.TransformationGravity);
  EXPECT_EQ(t.Find("TransformationNone"), nullptr);
  double user = 0;
  EXPECT_EQ(t.TransformationRedox->Transform(600, &user), 2);  // its owner binds the handlers
  const struct {
    TBaseTransformation* transformation;
    double raw;
    double user;
  } cases[] = {
      {t.TransformationData, 10000, 46526},       // 19 May 2027
      {t.TransformationCelsius, 250, 25.0},
      {t.TransformationFahrenheit, 250, 77.0},
      {t.TransformationFahrenheit, 0, 32.0},
      {t.TransformationPh, 700, 7.0},
      {t.TransformationConducibility, 90, 900},
      {t.TransformationConducibilityMs, 5200, 52.0},
      {t.TransformationIdentity, 123, 123},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.transformation->objectName().toStdString());
    EXPECT_NEAR(ToUser(c.transformation, c.raw), c.user, 1e-9);
    EXPECT_NEAR(ToDevice(c.transformation, c.user), c.raw, 1e-9);
  }
  EXPECT_NEAR(ToUser(t.TransformationDensity, 5200), (900.0 * 5200 + 161319923) / 162300, 1e-9);
  EXPECT_NEAR(ToUser(t.TransformationGravity, 0), 161319923.0 / 161894250, 1e-12);
}

TEST(SensorConversions, RoundTripsAndRoundsToTheNearestDeviceValue) {
  EXPECT_EQ(RedoxToDevice(-600), 64936);
  EXPECT_EQ(RedoxToDevice(-0.6), 65535);  // -1 as a 16-bit number
  EXPECT_EQ(RedoxToDevice(12.6), 13);
  for (int raw : {0, 1, 100, 5200, 10000}) {
    EXPECT_EQ(PsuToDevice(PsuToUser(raw)), raw) << raw;
    EXPECT_EQ(DensitySemiOldToDevice(DensitySemiOldToUser(raw)), raw) << raw;
  }
  // A value just below a device step rounds up to it rather than falling to the step below.
  EXPECT_EQ(PsuToDevice(PsuToUser(5200) - 1e-9), 5200);
  EXPECT_EQ(DensitySemiOldToDevice(DensitySemiOldToUser(300) - 1e-9), 300);
  EXPECT_EQ(PsuToDevice(-1000), 0);            // no real root
  EXPECT_EQ(DensitySemiOldToDevice(0), 0);
}

}  // namespace
