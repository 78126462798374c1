/*
 * Stands in for both kinds of printing, recording each job in public lists and failing or refusing
 * when a test sets the matching field.
 */
#include "apoyo/impresoras_falsas.h"

#include <stdexcept>

namespace nuvra::pruebas {

QCoro::Task<> ImpresoraRawFalsa::enviar(QByteArray datos, QString trabajo, QString impresora) {
    // Thrown before recording, so a failed job leaves no trace in trabajos; the exception reaches
    // whoever awaits the task.
    if (fallo) throw std::runtime_error(fallo->toStdString());
    trabajos << Trabajo{std::move(datos), std::move(trabajo), std::move(impresora)};
    co_return;
}

QCoro::Task<QList<ImpresoraSistema>> ImpresionSistemaFalsa::impresoras() {
    if (falloLista) throw std::runtime_error(falloLista->toStdString());
    // Una copia: QCoro mueve un miembro devuelto tal cual y la lista quedaría vacía.
    co_return QList<ImpresoraSistema>(lista);
}

QCoro::Task<bool> ImpresionSistemaFalsa::imprimirDirecto(ImpresoraSistema impresora,
                                                         DisposicionImpresion disposicion, QString trabajo,
                                                         FormatoPaginaImpresion formato,
                                                         bool usarPapelDelDriver) {
    auto disponer = disposicion(formato);
    QByteArray pdf = co_await std::move(disponer);
    // Recorded after the PDF is ready and even when aceptaDirecto is false, so refused jobs count
    // too. If the layout throws, nothing is recorded.
    llamadas << Llamada{false, impresora, trabajo, formato, usarPapelDelDriver, pdf};
    co_return aceptaDirecto;
}

QCoro::Task<> ImpresionSistemaFalsa::abrirDialogo(DisposicionImpresion disposicion, QString trabajo,
                                                  FormatoPaginaImpresion formato, bool usarPapelDelDriver) {
    auto disponer = disposicion(formato);
    QByteArray pdf = co_await std::move(disponer);
    // The printer stays empty because none is passed to a dialog.
    llamadas << Llamada{true, {}, trabajo, formato, usarPapelDelDriver, pdf};
}

int ImpresionSistemaFalsa::dialogos() const {
    int n = 0;
    for (const auto& l : llamadas)
        if (l.dialogo) ++n;
    return n;
}

// Whatever is not a dialog: three calls with one dialog give two.
int ImpresionSistemaFalsa::directas() const {
    return int(llamadas.size()) - dialogos();
}

} // namespace nuvra::pruebas
