// Value and entity records read back from hostile streams: a sound record
// of each kind is written in the generic, DWG or DXF mode, its fields are
// then rewritten, dropped, doubled or given another kind from the input, a
// filer failure may be injected at any call, and the record is read into
// a fresh value (entities through the dispatch, under an id that may be
// another, with or without a host filing service that answers with
// entities of its own choosing). Counts, lengths, ids and values in a
// stream are outside input: the readers must answer a status, never
// overrun, leak or allocate without bound.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "support/entity_samples.h"
#include "support/memory_filers.h"
#include "zyge_array.h"
#include "zyge_filer.h"
#include "zyge_interval.h"
#include "zyge_knot_vector.h"
#include "zyge_matrix2d.h"
#include "zyge_matrix3d.h"
#include "zyge_point2d.h"
#include "zyge_point3d.h"
#include "zyge_scale.h"
#include "zyge_tol.h"

using namespace zyge_test;

namespace {

using Mode = FilingMode;
using Filers = FilerSet;

int rawInt(FuzzInput& in) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | in.byte();
  return static_cast<int>(v);
}

// Rewrites the tape from the input.
void mutate(FuzzInput& in, FilerTape& tape) {
  const int edits = in.range(0, 8);
  for (int e = 0; e < edits && !tape.fields.empty(); ++e) {
    const std::size_t at = static_cast<std::size_t>(in.range(0, 65535)) % tape.fields.size();
    Field& f = tape.fields[at];
    switch (in.range(0, 6)) {
      case 0:
        f.i = rawInt(in);
        break;
      case 1: {
        const int k = in.range(0, 2);
        f.d[k] = in.real();
        break;
      }
      case 2:
        f.kind = static_cast<Kind>(in.range(0, static_cast<int>(Kind::kDrawingVersion)));
        break;
      case 3:
        tape.fields.erase(tape.fields.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 4:
        tape.fields.insert(tape.fields.begin() + static_cast<std::ptrdiff_t>(at), f);
        break;
      case 5:
        tape.fields.resize(at);
        break;
      default:
        f.groupCode = in.range(-1, 1100);
        break;
    }
  }
  tape.rewind();
  if (in.flag()) {
    const FailMode modes[] = {FailMode::kBoth, FailMode::kResultOnly, FailMode::kStatusOnly};
    const int call = in.range(0, 64);
    const int status = in.range(1, 5);
    tape.failAtCall(call, status, modes[in.range(0, 2)]);
  }
}

template <class T>
void roundTrip(FuzzInput& in, Mode m, const T& sample, T& fresh) {
  Filers f;
  static_cast<void>(ZyGeFileIO::outFields(f.filer(m), sample, f.version(m)));
  mutate(in, f.tape(m));
  static_cast<void>(ZyGeFileIO::inFields(f.filer(m), fresh, f.version(m)));
}

// A host service that answers reads with what the input says: nothing, a
// curve, something that is no curve, with a status of its choosing.
class FuzzService final : public ZyGeFileIOService {
 public:
  int answer = 0;
  int status = 0;
  int writeZyGeEntity2d(ZyGeFiler*, const ZyGeEntity2d&, const ZyPemvoVersion&) override {
    return status;
  }
  int writeZyGeEntity3d(ZyGeFiler*, const ZyGeEntity3d&, const ZyPemvoVersion&) override {
    return status;
  }
  int readZyGeEntity2d(ZyGeFiler*, ZyGeEntity2d*& out, ZyGe::EntityId,
                       const ZyPemvoVersion&) override {
    if (answer == 1) out = new ZyGeLine2d();
    if (answer == 2) out = new ZyGePosition2d();
    return status;
  }
  int readZyGeEntity3d(ZyGeFiler*, ZyGeEntity3d*& out, ZyGe::EntityId,
                       const ZyPemvoVersion&) override {
    if (answer == 1) out = new ZyGeLine3d();
    if (answer == 2) out = new ZyGePosition3d();
    return status;
  }
};

int readAny(ZyGeFiler* f, ZyGeEntity2d*& out, ZyGe::EntityId id, const ZyPemvoVersion& v) {
  return ZyGeFileIO::readZyGeEntity2d(f, out, id, v);
}
int readAny(ZyGeFiler* f, ZyGeEntity3d*& out, ZyGe::EntityId id, const ZyPemvoVersion& v) {
  return ZyGeFileIO::readZyGeEntity3d(f, out, id, v);
}
int writeAny(ZyGeFiler* f, const ZyGeEntity2d& e, const ZyPemvoVersion& v) {
  return ZyGeFileIO::writeZyGeEntity2d(f, e, v);
}
int writeAny(ZyGeFiler* f, const ZyGeEntity3d& e, const ZyPemvoVersion& v) {
  return ZyGeFileIO::writeZyGeEntity3d(f, e, v);
}

// One entity sample written, mutated and read back (sometimes twice); the
// handles read, whole or partly, are deleted.
template <class Sample>
void entityRoundTrip(FuzzInput& in, Mode m, const std::vector<Sample>& samples, int pick) {
  const Sample& s = samples[static_cast<std::size_t>(pick) % samples.size()];
  Filers f;
  f.setDrawingVersion(in.flag() ? 30 : 29);
  static_cast<void>(writeAny(f.filer(m), *s.entity, f.version(m)));
  mutate(in, f.tape(m));
  ZyGe::EntityId id = s.entity->type();
  if (in.flag()) id = static_cast<ZyGe::EntityId>(in.range(-2, 5100) % 5100);
  FuzzService service;
  if (in.flag()) {
    service.answer = in.range(0, 2);
    service.status = in.range(0, 1);
    ZyGeFileIOService::m_pHost = &service;
  }
  decltype(s.entity) out = nullptr;
  const int status = readAny(f.filer(m), out, id, f.version(m));
  decltype(s.entity) again = nullptr;
  if (status == 0 && in.flag()) {
    f.tape(m).rewind();
    if (readAny(f.filer(m), again, id, f.version(m)) != 0) {
      deleteRead(again);
      again = nullptr;
    }
  }
  ZyGeFileIOService::m_pHost = nullptr;
  // What the reader (or the service) made is the caller's.
  if (status == 0) {
    deleteReadWithNested(out);
  } else {
    deleteRead(out);  // a failed read deleted what it nested
  }
  deleteReadWithNested(again);
}

template <class E>
ZyArray<E> arrayOf(FuzzInput& in, const E& e) {
  ZyArray<E> a;
  const int n = in.range(0, 6);
  for (int i = 0; i < n; ++i) a.append(e);
  return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const Mode m = static_cast<Mode>(in.range(0, 2));
  // 0 to 16: value records; 17 to 63 the 2D entity samples, 64 to 127 the
  // 3D ones (each list taken round).
  const int pick = in.range(0, 127);
  if (pick > 16) {
    if (pick < 64) {
      // Built once: writing only reads them.
      static const std::vector<Sample2d> samples = samples2d();
      entityRoundTrip(in, m, samples, pick - 17);
    } else {
      static const std::vector<Sample3d> samples = samples3d();
      entityRoundTrip(in, m, samples, pick - 64);
    }
    return 0;
  }
  switch (pick) {
    case 0: {
      ZyGePoint2d p(1, 2), q;
      roundTrip(in, m, p, q);
      break;
    }
    case 1: {
      ZyGeVector2d p(1, 2), q;
      roundTrip(in, m, p, q);
      break;
    }
    case 2: {
      ZyGePoint3d p(1, 2, 3), q;
      roundTrip(in, m, p, q);
      break;
    }
    case 3: {
      ZyGeVector3d p(1, 2, 3), q;
      roundTrip(in, m, p, q);
      break;
    }
    case 4: {
      ZyGeMatrix2d p, q;
      roundTrip(in, m, p, q);
      break;
    }
    case 5: {
      ZyGeMatrix3d p, q;
      roundTrip(in, m, p, q);
      break;
    }
    case 6: {
      ZyGeScale2d p, q;
      roundTrip(in, m, p, q);
      break;
    }
    case 7: {
      ZyGeScale3d p, q;
      roundTrip(in, m, p, q);
      break;
    }
    case 8: {
      ZyGeTol p, q;
      roundTrip(in, m, p, q);
      break;
    }
    case 9: {
      ZyArray<ZyGePoint2d> p = arrayOf(in, ZyGePoint2d(1, 2)), q;
      roundTrip(in, m, p, q);
      break;
    }
    case 10: {
      ZyArray<ZyGeVector2d> p = arrayOf(in, ZyGeVector2d(1, 2)), q;
      roundTrip(in, m, p, q);
      break;
    }
    case 11: {
      ZyArray<ZyGePoint3d> p = arrayOf(in, ZyGePoint3d(1, 2, 3)), q;
      roundTrip(in, m, p, q);
      break;
    }
    case 12: {
      ZyArray<ZyGeVector3d> p = arrayOf(in, ZyGeVector3d(1, 2, 3)), q;
      roundTrip(in, m, p, q);
      break;
    }
    case 13: {
      ZyArray<double> p = arrayOf(in, 0.5), q;
      roundTrip(in, m, p, q);
      break;
    }
    case 14: {
      ZyArray<int> p = arrayOf(in, 7), q;
      roundTrip(in, m, p, q);
      break;
    }
    case 15: {
      ZyGeInterval p, q;
      roundTrip(in, m, p, q);
      break;
    }
    default: {
      const double knots[] = {0, 0, 0.5, 1, 1};
      ZyGeKnotVector p(5, knots, 1e-9), q(1e-9);
      roundTrip(in, m, p, q);
      break;
    }
  }
  return 0;
}
