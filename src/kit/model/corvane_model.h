#pragma once

#include <QObject>
#include <QPointer>

#include <utility>

// The base of every screen and component model: the view's controllers, form values, child
// models and sequences, without a widget. A model lives in a view's ModelHolder, made by the view
// or lent by a parent whose model keeps it, so that it outlives every redraw of the view.
class CorvaneModel : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorvaneModel)

public:
    explicit CorvaneModel(QObject *parent = nullptr);
    ~CorvaneModel() override;
};

// The model of one view, held as the view's member. It borrows the model a parent provides, or
// makes the view's own from `args` (a screen's model is built on the session) and gives it to the
// view, which deletes it with its children.
template <typename Model> class ModelHolder final
{
public:
    template <typename... Args>
    explicit ModelHolder(QObject *view, Model *provided = nullptr, Args &&...args) : m_model(provided)
    {
        if (!m_model) {
            m_model = new Model(std::forward<Args>(args)...);
            m_model->setParent(view);
        }
    }
    ModelHolder(const ModelHolder &) = delete;
    ModelHolder &operator=(const ModelHolder &) = delete;

    Model *get() const { return m_model; }
    Model *operator->() const { return m_model; }
    Model &operator*() const { return *m_model; }

private:
    QPointer<Model> m_model;
};
