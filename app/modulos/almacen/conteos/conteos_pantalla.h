#pragma once

#include <QPointer>
#include <QWidget>

class QListView;

namespace nuvra {

class ConteosController;

// "Conteo físico": los conteos de la empresa y el botón de uno nuevo.
class ConteosPantalla : public QWidget {
    Q_OBJECT
public:
    explicit ConteosPantalla(QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QPointer<ConteosController> c_;
    QListView* lista_ = nullptr;
};

} // namespace nuvra
