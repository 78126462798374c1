#include "core/ui/confirmacion_dialogo.h"

#include "core/theme/app_theme.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/texto_lineas.h"

#include <QPushButton>

namespace nuvra {

ConstructorContenidoModal ConfirmacionDialogo::cuerpo(const QString& mensaje,
                                                      const QString& etiquetaConfirmar,
                                                      const Opciones& opciones) {
    auto acciones = [=](PaginaModal& pagina) -> QList<QWidget*> {
        auto* cancelar = new QPushButton(opciones.textoCancelar);
        cancelar->setObjectName(QStringLiteral("cancelar"));
        cancelar->setProperty("tipo", QStringLiteral("texto"));
        QObject::connect(cancelar, &QPushButton::clicked, &pagina, [p = &pagina] { p->cerrarCon(false); });

        auto* confirmar = new QPushButton(etiquetaConfirmar);
        confirmar->setObjectName(opciones.nombreConfirmar);
        confirmar->setProperty("tipo", QStringLiteral("lleno"));
        confirmar->setDefault(true);
        if (opciones.colorConfirmar)
            confirmar->setStyleSheet(
                estilos_kit::botonLlenoColor(*opciones.colorConfirmar, AppTheme::actual().botonLleno.radio));
        QObject::connect(confirmar, &QPushButton::clicked, &pagina, [p = &pagina] { p->cerrarCon(true); });
        return {cancelar, confirmar};
    };
    auto contenido = [mensaje](PaginaModal&) -> QWidget* {
        auto* texto = new TextoLineas(mensaje);
        texto->setObjectName(QStringLiteral("mensaje"));
        QFont f = AppTheme::actual().fuente(RolTexto::cuerpoGrande);
        f.setPixelSize(16);
        texto->setFont(f);
        texto->setAltoLinea(1.4);
        return texto;
    };
    return AppModalPantallaCompleta::cuerpoConAcciones(acciones, contenido);
}

QCoro::Task<bool> ConfirmacionDialogo::mostrar(QString mensaje, QString etiquetaConfirmar, QString titulo,
                                               Opciones opciones) {
    auto tarea = AppModalPantallaCompleta::mostrarSinTipo(cuerpo(mensaje, etiquetaConfirmar, opciones),
                                                          titulo, {}, {}, opciones.context);
    const std::any r = co_await std::move(tarea);
    co_return detalle::comoOpcional<bool>(r).value_or(false);
}

} // namespace nuvra
