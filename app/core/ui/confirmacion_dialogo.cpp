#include "core/ui/confirmacion_dialogo.h"

#include "core/theme/app_theme.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_overlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace nuvra {

TextoLineas* textoConfirmacion(const QString& mensaje) {
    auto* texto = new TextoLineas(mensaje);
    texto->setObjectName(QStringLiteral("mensaje"));
    QFont f = AppTheme::actual().fuente(RolTexto::cuerpoGrande);
    f.setPixelSize(16);
    texto->setFont(f);
    texto->setAltoLinea(1.4);
    return texto;
}

namespace {

// Los dos botones; `cerrar` recibe la respuesta.
QList<QWidget*> botonesConfirmacion(const QString& etiquetaConfirmar,
                                    const ConfirmacionDialogo::Opciones& opciones, QObject* dueno,
                                    const std::function<void(bool)>& cerrar) {
    auto* cancelar = new QPushButton(opciones.textoCancelar);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    QObject::connect(cancelar, &QPushButton::clicked, dueno, [cerrar] { cerrar(false); });

    auto* confirmar = new QPushButton(etiquetaConfirmar);
    confirmar->setObjectName(opciones.nombreConfirmar);
    confirmar->setProperty("tipo", QStringLiteral("lleno"));
    (opciones.destructiva ? cancelar : confirmar)->setDefault(true);
    if (opciones.colorConfirmar)
        confirmar->setStyleSheet(
            estilos_kit::botonLlenoColor(*opciones.colorConfirmar, AppTheme::actual().botonLleno.radio));
    QObject::connect(confirmar, &QPushButton::clicked, dueno, [cerrar] { cerrar(true); });
    return {cancelar, confirmar};
}

QCoro::Task<std::any> mostrarEnTarjeta(QString mensaje, QString etiquetaConfirmar, QString titulo,
                                       ConfirmacionDialogo::Opciones opciones) {
    QWidget* ventana = ventanaParaOverlay(opciones.context);
    if (!ventana) co_return std::any();
    auto* dialogo = new DialogoTarjeta(ventana, 420);
    dialogo->setObjectName(QStringLiteral("confirmacionTarjeta"));
    QVBoxLayout* columna = dialogo->columna();
    if (!titulo.isEmpty()) {
        auto* t = new QLabel(titulo, dialogo->tarjeta());
        t->setObjectName(QStringLiteral("tituloConfirmacion"));
        t->setTextFormat(Qt::PlainText);
        t->setWordWrap(true);
        t->setFont(AppTheme::actual().fuente(RolTexto::tituloGrande));
        columna->addWidget(t);
    }
    columna->addWidget(textoConfirmacion(mensaje));
    auto* fila = new QHBoxLayout;
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    fila->addStretch(1);
    QPointer<DialogoTarjeta> d(dialogo);
    const auto botones = botonesConfirmacion(etiquetaConfirmar, opciones, dialogo, [d](bool si) {
        if (d) d->cerrarCon(si);
    });
    for (QWidget* b : botones)
        fila->addWidget(b);
    columna->addLayout(fila);
    co_return co_await DialogoKit::abrirYEsperar(dialogo);
}

} // namespace

ConstructorContenidoModal ConfirmacionDialogo::cuerpo(const QString& mensaje,
                                                      const QString& etiquetaConfirmar,
                                                      const Opciones& opciones) {
    auto acciones = [=](PaginaModal& pagina) -> QList<QWidget*> {
        return botonesConfirmacion(etiquetaConfirmar, opciones, &pagina,
                                   [p = &pagina](bool si) { p->cerrarCon(si); });
    };
    auto contenido = [mensaje](PaginaModal&) -> QWidget* { return textoConfirmacion(mensaje); };
    return AppModalPantallaCompleta::cuerpoConAcciones(acciones, contenido);
}

QCoro::Task<bool> ConfirmacionDialogo::mostrar(QString mensaje, QString etiquetaConfirmar, QString titulo,
                                               Opciones opciones) {
    if (opciones.enTarjeta) {
        auto tarjeta = mostrarEnTarjeta(mensaje, etiquetaConfirmar, titulo, opciones);
        const std::any r = co_await std::move(tarjeta);
        co_return detalle::comoOpcional<bool>(r).value_or(false);
    }
    auto tarea = AppModalPantallaCompleta::mostrarSinTipo(cuerpo(mensaje, etiquetaConfirmar, opciones),
                                                          titulo, {}, {}, opciones.context);
    const std::any r = co_await std::move(tarea);
    co_return detalle::comoOpcional<bool>(r).value_or(false);
}

} // namespace nuvra
