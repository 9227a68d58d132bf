// n-dimensional vectors of the numerical toolkit and the toolkit's constants.
//
// NmVector keeps up to four coordinates inside the object, so the 2D, 3D and
// homogeneous 4D records that dominate geometry code never touch the heap.
// Because its data pointer may point into the object itself it is never copied
// bitwise: copies always write into the target's own storage.
//
// NmIntVec is the integer companion (pivot records, tableau labels).
#ifndef ZYGE_NM_VECTOR_H
#define ZYGE_NM_VECTOR_H

#include "zyge_export.h"

namespace Nm {
// Absolute tolerance of coordinate comparisons and default solver threshold.
ZYGE_API extern const double kEpsilon;  // 1e-12
// Step cap of every iterative routine of the toolkit.
ZYGE_API extern const int kMaxIterations;  // 66
// Angle constants with exactly 12 significant digits (not full double pi).
ZYGE_API extern const double kPi;      // 3.14159265359
ZYGE_API extern const double kTwoPi;   // 6.28318530718
ZYGE_API extern const double kHalfPi;  // 1.57079632679
}  // namespace Nm

// Vector of doubles. Coordinates are 0-based and accessed without bounds
// checks. Two-operand operations run over this vector's dimension; where the
// other operand is shorter its missing coordinates read as zero (and
// comparisons only look at the coordinates both have), so a short operand is
// never read out of bounds. A negative dimension is treated as 0.
class ZYGE_API NmVector {
 public:
  static constexpr int kInline = 4;  // coordinates stored inside the object

  NmVector();
  explicit NmVector(int n);  // n zero coordinates
  NmVector(const NmVector& other);
  NmVector(int n, const double* values);  // null values gives zeros
  NmVector(int n, double value);
  ~NmVector();

  // Re-dimensions. The inline buffer is cleared first; an unchanged dimension
  // of 1 to 4 therefore reads zeros afterwards while an unchanged heap array
  // (dimension above 4) keeps its values. A new dimension gets fresh zeros.
  NmVector& reset(int n);
  NmVector& reset(const NmVector& other);
  NmVector& reset(int n, const double* values);
  NmVector& reset(int n, double value);
  NmVector& reset(double value);  // every coordinate; dimension unchanged
  NmVector& operator=(const NmVector& other);
  NmVector& operator=(double value);

  // Changes the dimension keeping the leading coordinates; added coordinates
  // are zero.
  void resize(int n);

  int dim() const { return m_dim; }
  double& operator[](int i) { return m_data[i]; }
  double operator[](int i) const { return m_data[i]; }
  double& operator()(int i) { return m_data[i]; }
  double operator()(int i) const { return m_data[i]; }
  double* data() { return m_data; }  // null when the dimension is below 1
  const double* data() const { return m_data; }

  NmVector operator+(const NmVector& other) const;
  NmVector operator-(const NmVector& other) const;
  NmVector& operator+=(const NmVector& other);
  NmVector& operator-=(const NmVector& other);
  NmVector& operator*=(double s);
  NmVector& operator/=(double s);
  NmVector operator/(double s) const;
  void negate();

  // Dot product accumulated from 0 in index order by fused multiply-adds;
  // thresholds elsewhere depend on this exact order.
  double operator*(const NmVector& other) const;

  NmVector coord(double (*f)(double)) const;  // f applied to each coordinate
  NmVector& coordSet(double (*f)(double));    // in place

  // Largest, smallest and largest absolute coordinate; 0 for an empty vector
  // and NaN when any coordinate is NaN.
  double vecMax() const;
  double vecMin() const;
  double vecAbs() const;

  // == : every coordinate within 1e-12; order relations hold for every
  // coordinate without tolerance. All are true (and != false) for dimension 0.
  bool operator==(const NmVector& other) const;
  bool operator!=(const NmVector& other) const;
  bool operator<(const NmVector& other) const;
  bool operator<=(const NmVector& other) const;
  bool operator>(const NmVector& other) const;
  bool operator>=(const NmVector& other) const;
  bool operator==(double value) const;
  bool operator!=(double value) const;
  bool operator<(double value) const;
  bool operator<=(double value) const;
  bool operator>(double value) const;
  bool operator>=(double value) const;

 private:
  int m_dim;
  double* m_data;
  double m_buf[kInline];
};

ZYGE_API NmVector operator-(const NmVector& v);
ZYGE_API NmVector operator*(double s, const NmVector& v);

// Vector of ints. The data array is always a heap array; the default
// constructor and a reset below 1 leave it null, the sized constructors
// allocate even for dimension 0. Same operand conventions as NmVector.
class ZYGE_API NmIntVec {
 public:
  NmIntVec();
  explicit NmIntVec(int n);  // zero-filled
  NmIntVec(const NmIntVec& other);
  NmIntVec(int n, const int* values);  // null values gives zeros
  NmIntVec(int n, int value);
  ~NmIntVec();

  NmIntVec& operator=(const NmIntVec& other);
  NmIntVec& operator=(int value);
  // Re-dimensions when n differs; always zero-fills, also when n is unchanged.
  NmIntVec& reset(int n);

  int dim() const { return m_dim; }
  int& operator[](int i) { return m_data[i]; }
  int operator[](int i) const { return m_data[i]; }
  int& operator()(int i) { return m_data[i]; }
  int operator()(int i) const { return m_data[i]; }

  void negate();
  NmIntVec operator+(const NmIntVec& other) const;
  NmIntVec operator-(const NmIntVec& other) const;
  NmIntVec& operator+=(const NmIntVec& other);
  NmIntVec& operator-=(const NmIntVec& other);
  NmIntVec& operator*=(int s);
  // Truncates toward zero. A zero divisor yields an unchanged copy instead of
  // trapping.
  NmIntVec operator/(int s) const;

  bool operator==(const NmIntVec& other) const;
  bool operator!=(const NmIntVec& other) const;
  bool operator<(const NmIntVec& other) const;
  bool operator<=(const NmIntVec& other) const;
  bool operator>(const NmIntVec& other) const;
  bool operator>=(const NmIntVec& other) const;
  bool operator==(int value) const;
  bool operator!=(int value) const;
  bool operator<(int value) const;
  bool operator<=(int value) const;
  bool operator>(int value) const;
  bool operator>=(int value) const;

 private:
  int m_dim;
  int* m_data;
};

ZYGE_API NmIntVec operator-(const NmIntVec& v);
ZYGE_API NmIntVec operator*(int s, const NmIntVec& v);

#endif
