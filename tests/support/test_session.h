#pragma once

#include "session/cv_session.h"
#include "state/secure_store.h"
#include "support/recording_prompts.h"
#include "support/run_sync.h"
#include "support/temp_dir.h"

#include <memory>

namespace velmora::test {

// One session over a temporary store, as a test's pages and actions share it. Its prompts are
// recorded unless the test hands the session a window's prompts.
class TestSession final
{
public:
    TestSession()
        : store(std::make_unique<SecureStore>(dir.path(), SecureStore::KeySource::KeyFile)),
          session(std::make_unique<CvSession>(*store))
    {
        session->setPrompts(&prompts);
    }
    ~TestSession()
    {
        end();
        runSync(store->whenIdle());
    }
    TestSession(const TestSession &) = delete;
    TestSession &operator=(const TestSession &) = delete;

    // The session goes, as the module's stop() takes it down, while the test and its store go on.
    void end()
    {
        if (!session)
            return;
        session->setPrompts(nullptr);
        session.reset();
    }

    CvSession &operator*() const { return *session; }
    CvSession *operator->() const { return session.get(); }

    TempDir dir;
    RecordingPrompts prompts;
    std::unique_ptr<SecureStore> store;
    std::unique_ptr<CvSession> session;
};

} // namespace velmora::test
