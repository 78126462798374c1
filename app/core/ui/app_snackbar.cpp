/*
 * Turns short messages into on-screen banners, all shown through AppBanner::mostrar. The general
 * entry point lets the caller choose position, accent colour and duration, while the others share
 * mostrarComun, which fixes the position at the bottom. The kind of banner is either set by the
 * method called or derived from the title.
 */
#include "core/ui/app_snackbar.h"

#include "core/diagnostics/app_console_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/ventana_overlay.h"
#include "marco/registro.h"

namespace nuvra {

namespace {

const QString fuenteConsola = QStringLiteral("UI");

void registrarEnConsola(const QString& mensaje, const QString& titulo) {
    // With no console service registered the entry is skipped and the banner still appears.
    if (auto* consola = buscarSiExiste<AppConsoleService>())
        consola->registrarError(titulo + QStringLiteral(": ") + mensaje, fuenteConsola);
}

// El camino común de error, exito, validacion y desdeContexto: siempre abajo y con el
// acento de su clase. Un contexto que ya no está montado se cambia por la ventana raíz.
void mostrarComun(QWidget* contexto, const QString& mensaje, AppBannerTipo tipo, const QString& titulo,
                  int segundos = 3) {
    AppBanner::Opciones op;
    op.arriba = false;
    op.context = contextoMontado(contexto) ? contexto : nullptr;
    AppBanner::mostrar(titulo, mensaje, tipo, std::chrono::seconds(segundos), op);
}

} // namespace

void AppSnackbar::banner(const QString& titulo, const QString& mensaje, const OpcionesBanner& opciones) {
    const AppBannerTipo tipo = AppBanner::tipoPorTitulo(titulo);
    // The title alone decides the type, so it also decides whether the message is logged.
    if (tipo == AppBannerTipo::error) registrarEnConsola(mensaje, titulo);
    AppBanner::Opciones op;
    // Any position other than bottom counts as top.
    op.arriba = opciones.snackPosition != SnackPosition::bottom;
    op.colorAcento = opciones.backgroundColor;
    AppBanner::mostrar(titulo, mensaje, tipo, opciones.duration, op);
}

void AppSnackbar::error(const QString& mensaje, QWidget* context, const QString& titulo) {
    registrarEnConsola(mensaje, titulo);
    mostrarComun(context, mensaje, AppBannerTipo::error, titulo);
}

void AppSnackbar::exito(const QString& mensaje, const QString& titulo) {
    mostrarComun(nullptr, mensaje, AppBannerTipo::exito, titulo);
}

void AppSnackbar::validacion(const QString& mensaje, QWidget* context, const QString& titulo) {
    mostrarComun(context, mensaje, AppBannerTipo::aviso, titulo);
}

void AppSnackbar::desdeContexto(QWidget* context, const QString& mensaje, const QString& titulo,
                                int segundos) {
    // A context that is gone cancels the message here, whereas error and validacion would fall
    // back to the root window. A late result thus stays silent once its page has closed.
    if (!contextoMontado(context)) return;
    mostrarComun(context, mensaje, AppBanner::tipoPorTitulo(titulo), titulo, segundos);
}

} // namespace nuvra
