// Planted coroutine forms: every line marked "planted" must be reported by
// cmake/check_coroutine_lambdas.py, and no other line. Never compiled.

QCoro::Task<Rows> planted(qint64 id, QList<Pair> &saved)
{
    co_return Rows{co_await fetch(id), std::nullopt};              // planted
    saved.append({key, co_await read(key)});                       // planted
    const Pair pair{key, co_await read(key)};                      // planted
    auto later = co_await runLater([id] { return id; });           // planted
    co_return m_rows;                                              // planted
    if (co_await TokenStorage::isSuperUser())                      // planted
        co_return {};
    if (!co_await confirm(id) || !self)                            // planted
        co_return {};
    while (co_await qCoro(process).waitForFinished(left))          // planted
        ;
    const bool ok = ready || co_await check(id);                   // planted
}

QCoro::Task<> fine(qint64 id) const
{
    try {
        rows = co_await fetch(id);
    } catch (...) {
    }
    if (id > 0) { co_await fetch(id); }
    auto call = []() -> QCoro::Task<> { co_await fetch(1); };
    auto task = [id]() mutable -> QCoro::Task<Rows> { co_return co_await fetch(id); };
    const Rows got = co_await fetch(id);
    co_return Rows{got, std::nullopt};
    auto asking = confirm(id);
    if (!co_await std::move(asking) || !self)
        co_return;
    const bool super = co_await TokenStorage::isSuperUser();
}
