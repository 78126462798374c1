/*
 * Tries to print a PDF straight to the saved printer and falls back to the system dialog.
 * imprimirPdfSistema looks the printer up in the platform's list, offers it the job and reports
 * why when that does not work. The same layout callback serves both routes, so the dialog can also
 * ask for the PDF fitted to its format.
 */
#include "core/impresion/impresion_sistema.h"

#include "core/diagnostics/app_console_service.h"
#include "core/impresion/cola_impresion_service.h"
#include "core/ui/app_snackbar.h"
#include "marco/registro.h"

#include <QDebug>
#include <exception>

namespace nuvra {

namespace {

void avisarImpresionSistema(const QString& texto) {
    qDebug().noquote() << QStringLiteral("imprimirPdfSistema: ") + texto;
    if (auto* consola = buscarSiExiste<AppConsoleService>())
        consola->registrarWarning(texto, QStringLiteral(u"Impresión"));
    AppSnackbar::banner(QStringLiteral(u"Impresión"), texto + QStringLiteral(u" Se abre el diálogo."));
}

} // namespace

// A URL of only spaces counts as no saved printer.
bool usaImpresionDirecta(bool habilitada, const QString& url) {
    return habilitada && !url.trimmed().isEmpty();
}

std::optional<ImpresoraSistema> buscarImpresoraGuardada(const QList<ImpresoraSistema>& impresoras,
                                                        const QString& nombre, const QString& url) {
    const QString u = url.trimmed();
    if (u.isEmpty()) return std::nullopt;
    // The whole list is checked by URL before any name is compared, so an earlier printer with the
    // same name cannot win over the exact one.
    for (const auto& i : impresoras)
        if (i.url == u) return i;
    const QString n = nombre.trimmed().toLower();
    if (n.isEmpty()) return std::nullopt;
    for (const auto& i : impresoras)
        if (i.nombre.trimmed().toLower() == n) return i;
    return std::nullopt;
}

QCoro::Task<bool> imprimirPdfSistema(QByteArray pdf, FormatoPaginaImpresion formato, QString nombreTrabajo,
                                     QString nombreImpresora, QString urlImpresora,
                                     DisposicionImpresion ajustarAImpresora, bool usarPapelDelDriver) {
    // The platform gets a usable callback even when the caller gave none: in that case it returns
    // the original PDF for any format. The captures live in this object, not in the coroutine it
    // starts, so it has to stay alive while a layout is running; here it is a local that lasts
    // until the dialog ends.
    DisposicionImpresion disposicion =
        [pdf, ajustar = std::move(ajustarAImpresora)](FormatoPaginaImpresion f) -> QCoro::Task<QByteArray> {
        if (!ajustar) co_return pdf;
        auto ajuste = ajustar(f);
        co_return co_await std::move(ajuste);
    };
    ImpresionSistemaPlataforma& plataforma = ImpresionSistemaPlataforma::actual();
    if (usaImpresionDirecta(true, urlImpresora)) {
        // Whatever the direct attempt throws, from listing printers to sending, is kept here and
        // reported after the catch; control then still reaches the dialog.
        std::exception_ptr fallo;
        try {
            auto lista = plataforma.impresoras();
            const QList<ImpresoraSistema> impresoras = co_await std::move(lista);
            const auto guardada = buscarImpresoraGuardada(impresoras, nombreImpresora, urlImpresora);
            if (!guardada) {
                const QString cual = nombreImpresora.isEmpty() ? urlImpresora : nombreImpresora;
                avisarImpresionSistema(
                    QStringLiteral(u"No se encontró la impresora \"%1\". Elige otra en Impresoras.")
                        .arg(cual));
            } else {
                auto directo = plataforma.imprimirDirecto(*guardada, disposicion, nombreTrabajo, formato,
                                                          usarPapelDelDriver);
                // The one exit with true. A missing printer, a rejection or an exception all
                // continue to the dialog.
                if (co_await std::move(directo)) co_return true;
                avisarImpresionSistema(
                    QStringLiteral(u"La impresora \"%1\" rechazó el trabajo.").arg(guardada->nombre));
            }
        } catch (...) {
            fallo = std::current_exception();
        }
        if (fallo)
            avisarImpresionSistema(QStringLiteral("No se pudo imprimir directo: ") +
                                   textoFalloImpresion(fallo));
    }
    auto dialogo = plataforma.abrirDialogo(disposicion, nombreTrabajo, formato, usarPapelDelDriver);
    co_await std::move(dialogo);
    // False even if the user printed from the dialog: the caller uses the result to know whether
    // the saved printer took the job.
    co_return false;
}

} // namespace nuvra
