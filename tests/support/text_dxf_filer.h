// A DXF filer over ASCII group-code text, as a drawing file holds it: every
// item is a code line and a value line; 3D points and vectors are three
// items (codes c, c + 10, c + 20), 2D ones two; doubles carry 17
// significant digits so that they read back exactly. Reading takes the
// item's type from its code: 10 to 18 a point of the coordinates that
// follow (20s, then 30s), 40 to 59 a double, 60 to 79 a 16-bit integer, 90
// to 99 a 32-bit integer. Code 0 (EOF) ends the stream.
#ifndef ZYGE_TESTS_SUPPORT_TEXT_DXF_FILER_H
#define ZYGE_TESTS_SUPPORT_TEXT_DXF_FILER_H

#include <zyge.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace zyge_test {

class TextDxfFiler final : public ZyDbDxfFiler {
 public:
  // Statuses of the text itself.
  static constexpr int kEnd = 61;
  static constexpr int kUnreadable = 62;

  int drawingVersion = 30;
  int status = 0;

  // The text written so far (ended by 0/EOF once finish() is called), or to
  // read from.
  std::string text() const { return m_out.str(); }
  void finish() { line(0, "EOF"); }
  void load(const std::string& text) {
    m_lines.clear();
    std::istringstream in(text);
    std::string s;
    while (std::getline(in, s)) {
      if (!s.empty() && s.back() == '\r') s.pop_back();
      m_lines.push_back(s);
    }
    m_next = 0;
    status = 0;
  }

  int filerStatus() const override { return status; }
  void setFilerStatus(int s) override { status = s; }
  void resetFilerStatus() override { status = 0; }
  int dxfVersion(int* version, int* maintenance) const override {
    *version = drawingVersion;
    *maintenance = 0;
    return 0;
  }

  int writeInt32(int gc, int v) override { return line(gc, std::to_string(v)); }
  int writeBoolean(int gc, bool v) override { return line(gc, v ? "1" : "0"); }
  int writeBool(int gc, bool v) override { return line(gc, v ? "1" : "0"); }
  int writeDouble(int gc, double v, int) override { return line(gc, real(v)); }
  int writePoint2d(int gc, const ZyGePoint2d& p, int) override { return xy(gc, p.x, p.y); }
  int writeVector2d(int gc, const ZyGeVector2d& p, int) override { return xy(gc, p.x, p.y); }
  int writePoint3d(int gc, const ZyGePoint3d& p, int) override { return xyz(gc, p.x, p.y, p.z); }
  int writeVector3d(int gc, const ZyGeVector3d& p, int) override { return xyz(gc, p.x, p.y, p.z); }

  int readItem(ZyDbDxfItem* item) override {
    int code = 0;
    std::string value;
    if (!next(code, value)) return fail(kEnd);
    if (code == 0) return fail(kEnd);
    item->link = nullptr;
    item->groupCode = code;
    if (code >= 10 && code <= 18) {
      if (!number(value, item->value.xyz[0])) return fail(kUnreadable);
      for (int axis = 1; axis < 3; ++axis) {
        item->value.xyz[axis] = 0.0;
        int c = 0;
        std::string v;
        if (!peek(c) || c != code + 10 * axis) break;
        next(c, v);
        if (!number(v, item->value.xyz[axis])) return fail(kUnreadable);
      }
    } else if (code >= 40 && code <= 59) {
      if (!number(value, item->value.real)) return fail(kUnreadable);
    } else if (code >= 60 && code <= 79) {
      item->value.int16 = static_cast<short>(std::atoi(value.c_str()));
    } else if (code >= 90 && code <= 99) {
      item->value.int32 = std::atoi(value.c_str());
    } else {
      return fail(kUnreadable);
    }
    status = 0;
    return 0;
  }

 private:
  static std::string real(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
  }
  int line(int gc, const std::string& value) {
    m_out << gc << "\n" << value << "\n";
    status = 0;
    return 0;
  }
  int xy(int gc, double x, double y) {
    line(gc, real(x));
    return line(gc + 10, real(y));
  }
  int xyz(int gc, double x, double y, double z) {
    xy(gc, x, y);
    return line(gc + 20, real(z));
  }
  bool next(int& code, std::string& value) {
    if (m_next + 1 >= m_lines.size()) return false;
    code = std::atoi(m_lines[m_next].c_str());
    value = m_lines[m_next + 1];
    m_next += 2;
    return true;
  }
  bool peek(int& code) const {
    if (m_next + 1 >= m_lines.size()) return false;
    code = std::atoi(m_lines[m_next].c_str());
    return true;
  }
  static bool number(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end != s.c_str();
  }
  int fail(int s) {
    status = s;
    return s;
  }

  std::ostringstream m_out;
  std::vector<std::string> m_lines;
  std::size_t m_next = 0;
};

}  // namespace zyge_test

#endif
