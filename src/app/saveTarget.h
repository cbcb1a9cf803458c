// Where the controller hands the state record after every change. The encrypted
// save queue implements it; until then the record lives in memory only.
#pragma once

namespace taktwerk {

class SaveTarget {
  public:
    virtual ~SaveTarget() = default;
    // A change of the state record happened; save it (debounced).
    virtual void requestSave() = 0;
    // Write a pending save now (the window closes, the process ends).
    virtual void flush() = 0;
};

} // namespace taktwerk
