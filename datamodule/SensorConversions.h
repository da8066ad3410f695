// The sensor conversions that no linear formula gives: redox as a 16-bit two's-complement number,
// salinity (psu) and the semi-old density scale as quadratics. Device values are rounded to the
// nearest integer.
#pragma once

double RedoxToUser(int raw);
int RedoxToDevice(double user);
double PsuToUser(int raw);
int PsuToDevice(double user);
double DensitySemiOldToUser(int raw);
int DensitySemiOldToDevice(double user);
