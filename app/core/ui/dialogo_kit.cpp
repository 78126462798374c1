#include "core/ui/dialogo_kit.h"

#include <QEvent>
#include <qcoro/qcorosignal.h>

namespace nuvra {

DialogoKit::DialogoKit(QWidget* ventana, bool translucido)
    : QDialog(ventana, Qt::Dialog | Qt::FramelessWindowHint)
    , ventana_(ventana) {
    setWindowModality(Qt::WindowModal);
    if (translucido) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    if (ventana) {
        setWindowTitle(ventana->windowTitle());
        ventana->installEventFilter(this);
    }
}

DialogoKit::~DialogoKit() {
    // Destruido sin cerrarse (se cerró su ventana): quien espera no debe quedarse colgado.
    if (!estado_->terminado) {
        estado_->terminado = true;
        estado_->resultado.reset();
        Q_EMIT estado_->listo();
    }
}

void DialogoKit::cerrarCon(std::any valor) {
    if (estado_->terminado) return;
    estado_->resultado = std::move(valor);
    done(estado_->resultado.has_value() ? QDialog::Accepted : QDialog::Rejected);
}

void DialogoKit::done(int resultado) {
    if (estado_->terminado) return;
    estado_->terminado = true;
    QDialog::done(resultado);
    Q_EMIT estado_->listo();
}

QCoro::Task<std::any> DialogoKit::abrirYEsperar(DialogoKit* dialogo) {
    QPointer<DialogoKit> d = dialogo;
    auto estado = dialogo->estado();
    dialogo->show();
    dialogo->raise();
    dialogo->activateWindow();
    if (!estado->terminado) co_await qCoro(estado.get(), &Estado::listo);
    if (d) d->deleteLater();
    co_return estado->resultado;
}

void DialogoKit::showEvent(QShowEvent* evento) {
    cubrirVentana();
    QDialog::showEvent(evento);
}

void DialogoKit::cubrirVentana() {
    if (!ventana_) return;
    setGeometry(ventana_->geometry());
}

bool DialogoKit::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == ventana_ && (evento->type() == QEvent::Move || evento->type() == QEvent::Resize))
        cubrirVentana();
    return QDialog::eventFilter(objeto, evento);
}

} // namespace nuvra
