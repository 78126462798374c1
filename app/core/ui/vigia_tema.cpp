#include "core/ui/vigia_tema.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace nuvra {

namespace {

// El aplicador de tema cambia la paleta de la aplicación una sola vez por cambio de tema:
// ese evento de la aplicación es la señal, sin depender de dónde viva el aplicador.
class VigiaTema : public QObject {
    Q_OBJECT
public:
    static VigiaTema& instancia() {
        static QPointer<VigiaTema> vigia;
        if (!vigia) vigia = new VigiaTema(qApp);
        return *vigia;
    }

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == qApp && evento->type() == QEvent::ApplicationPaletteChange && !programado_) {
            programado_ = true;
            QTimer::singleShot(0, this, [this] {
                programado_ = false;
                Q_EMIT cambio();
            });
        }
        return false;
    }

Q_SIGNALS:
    void cambio();

private:
    explicit VigiaTema(QObject* padre)
        : QObject(padre) {
        qApp->installEventFilter(this);
    }

    bool programado_ = false;
};

} // namespace

void alCambiarTema(QObject* dueno, std::function<void()> f) {
    QObject::connect(&VigiaTema::instancia(), &VigiaTema::cambio, dueno, std::move(f));
}

} // namespace nuvra

#include "vigia_tema.moc"
