// What a step runner works with: the engine, the step's own work record
// and the failure text; how it queues a configured process.
#pragma once

#include "WvL2GeneratorEngine/WvL2GeneratorEngine.h"

#include "WvProc/WvProcL2.h"

#include <memory>
#include <utility>

struct WvL2GeneratorEngine::RunnerCall {
    WvL2GeneratorEngine& e;
    tagWvParmWork* work;
    CString* failure;

    CString Parameter(const char* name) const { return e.m_strConfigFolder + "/" + name; }
    // A new process of the step, configured by Create(8, columns, rows,
    // args...) and queued; "Failed to Create Process" when Create refuses.
    template <class Step, class... Args>
    int Queue(Args&&... args)
    {
        auto step = std::make_unique<Step>(e.m_pProcessOwner, work);
        if (!step->Create(8, e.m_nColumns, e.m_nRows, std::forward<Args>(args)...)) {
            *failure = "Failed to Create Process";
            return 0;
        }
        e.m_queue.push_back(step.release());
        return 1;
    }
};

