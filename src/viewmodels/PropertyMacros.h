#pragma once
// Declarations of observable properties. The property keeps its upper-camel-case name for QML
// and C++ callers; its NOTIFY signal is lower camel case, which QML needs for on<Name>Changed.
// Each macro leaves the class in private access; write "public:" after a block of them.

// Plain pattern: compare, "changing", store, "changed"; no hook, no dependents.
#define KV_SIMPLE_PROPERTY(Type, Name, Notify, Initial)                                           \
    Q_PROPERTY(Type Name READ Name WRITE Set##Name NOTIFY Notify)                                 \
public:                                                                                           \
    Type Name() const { return m_##Name; }                                                        \
    void Set##Name(Type const& value) { SetProperty(m_##Name, value, {#Name}); }                   \
    Q_SIGNAL void Notify();                                                                       \
                                                                                                  \
private:                                                                                          \
    Type m_##Name{Initial}

// Setter written by hand in the .cpp (hooks, dependents).
#define KV_PROPERTY(Type, Name, Notify, Initial)                                                  \
    Q_PROPERTY(Type Name READ Name WRITE Set##Name NOTIFY Notify)                                 \
public:                                                                                           \
    Type Name() const { return m_##Name; }                                                        \
    void Set##Name(Type const& value);                                                            \
    Q_SIGNAL void Notify();                                                                       \
                                                                                                  \
private:                                                                                          \
    Type m_##Name{Initial}

// Read-only, computed on every read; announced by the properties it depends on.
#define KV_DERIVED_PROPERTY(Type, Name, Notify)                                                   \
    Q_PROPERTY(Type Name READ Name NOTIFY Notify)                                                 \
public:                                                                                           \
    Type Name() const;                                                                            \
    Q_SIGNAL void Notify();                                                                       \
                                                                                                  \
private:

// A relay command created once and never replaced.
#define KV_COMMAND(Name)                                                                          \
    Q_PROPERTY(kv::RelayCommand* Name READ Name CONSTANT)                                         \
public:                                                                                           \
    kv::RelayCommand* Name() const { return m_##Name; }                                           \
                                                                                                  \
private:                                                                                          \
    kv::RelayCommand* m_##Name = nullptr

// A property whose state lives in an owned part (`Part` points to it): read and write go there, and
// the part's change announcements are raised again by the owner, so this NOTIFY signal follows.
#define KV_FORWARDED_PROPERTY(Type, Name, Notify, Part)                                           \
    Q_PROPERTY(Type Name READ Name WRITE Set##Name NOTIFY Notify)                                 \
public:                                                                                           \
    Type Name() const { return Part->Name(); }                                                    \
    void Set##Name(Type const& value) { Part->Set##Name(value); }                                 \
    Q_SIGNAL void Notify();                                                                       \
                                                                                                  \
private:

// Computed by an owned part, which announces it; the owner relays the announcement.
#define KV_FORWARDED_READONLY_PROPERTY(Type, Name, Notify, Part)                                  \
    Q_PROPERTY(Type Name READ Name NOTIFY Notify)                                                 \
public:                                                                                           \
    Type Name() const { return Part->Name(); }                                                    \
    Q_SIGNAL void Notify();                                                                       \
                                                                                                  \
private:
