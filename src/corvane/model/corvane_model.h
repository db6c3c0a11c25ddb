#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

// The base of every page and component model. A model holds the view's controllers, form
// values and child models and lives as long as the view that created it, or, when a parent
// provided it (`wrapWithModel`), as long as the parent's model.
class CorvaneModel : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorvaneModel)

public:
    explicit CorvaneModel(QObject *parent = nullptr);
    ~CorvaneModel() override;

    bool initialized() const { return m_initialized; }
    bool disposeWithView() const { return m_disposeWithView; }
    void setDisposeWithView(bool dispose) { m_disposeWithView = dispose; }
    bool updateOnChange() const { return m_updateOnChange; }
    bool disposed() const { return m_disposed; }

    // Runs `initState` once, however often the view asks.
    void init(QObject *context);
    CorvaneModel *setOnUpdate(std::function<void()> updateCallback, bool updateOnChange = false);
    // Tells the parent of a change when it asked for it.
    void onUpdate();
    // Runs a change, then tells the parent.
    void updatePage(const std::function<void()> &change);
    // Disposes the model when its view owns it.
    void maybeDispose();

protected:
    // Creates the child models and the controllers.
    virtual void initState(QObject *context) = 0;
    // Disposes the controllers and the child models.
    virtual void dispose() = 0;

private:
    bool m_initialized = false;
    bool m_disposeWithView = true;
    bool m_updateOnChange = false;
    bool m_disposed = false;
    std::function<void()> m_updateCallback = [] {};
};

// Hands a parent's model for a child component to the child: the parent is told of the
// child's changes through the callback, and the parent's model disposes it.
template <typename Model>
Model *wrapWithModel(Model *model, std::function<void()> updateCallback, bool updateOnChange = false)
{
    model->setOnUpdate(std::move(updateCallback), updateOnChange);
    model->setDisposeWithView(false);
    return model;
}

// The model of one view, held as the view's member: it takes the model a parent provided or
// makes the view's own from `args` (a screen's model is built on the session), initialises it
// once, and disposes it with the view when the view owns it.
template <typename Model> class ModelHolder final
{
public:
    template <typename... Args>
    explicit ModelHolder(QObject *view, Model *provided = nullptr, Args &&...args) : m_model(provided)
    {
        if (!m_model) {
            m_owned = new Model(std::forward<Args>(args)...);
            m_model = m_owned;
        }
        m_model->init(view);
    }
    ~ModelHolder()
    {
        if (m_model)
            m_model->maybeDispose();
        delete m_owned;
    }
    ModelHolder(const ModelHolder &) = delete;
    ModelHolder &operator=(const ModelHolder &) = delete;

    Model *get() const { return m_model; }
    Model *operator->() const { return m_model; }
    Model &operator*() const { return *m_model; }

private:
    QPointer<Model> m_model;
    Model *m_owned = nullptr;
};
