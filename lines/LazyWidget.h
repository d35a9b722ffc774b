#pragma once

#include <QPointer>

#include <functional>
#include <utility>

// A widget of an owner that is built the first time it is used, and built
// again should it have been deleted. The builder gives the widget a parent,
// which owns it.
template<typename T> class LazyWidget
{
public:
    explicit LazyWidget(std::function<T *()> build)
        : m_build(std::move(build))
    {
    }
    LazyWidget(const LazyWidget &) = delete;
    LazyWidget &operator=(const LazyWidget &) = delete;

    T *get() const
    {
        if (!m_widget)
            m_widget = m_build();
        return m_widget;
    }
    T *operator->() const { return get(); }
    bool isBuilt() const { return !m_widget.isNull(); }

private:
    std::function<T *()> m_build;
    mutable QPointer<T> m_widget;
};
