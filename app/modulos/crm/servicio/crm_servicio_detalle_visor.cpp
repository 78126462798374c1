/*
 * Shows one evidence photo in a full-screen modal, with an editable observation and buttons to
 * annotate, replace or delete it. The controller's abrirEvidencia fills a set of callbacks and
 * gives them to the viewer, which works through them alone and never sees the controller. The
 * photo is downloaded and decoded asynchronously while the rest of the page is already usable.
 * Saving closes the page on success; the other actions close it first and then run on the
 * controller. Callbacks hold guarded pointers because the page, the viewer and the controller can
 * end at different times.
 */
#include "modulos/crm/servicio/crm_servicio_detalle_visor.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_text_field_expandible.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/visor_imagen_acciones.h"
#include "marco/lanzar.h"
#include "marco/segundo_plano.h"
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Returned without a parent; the stack that receives it takes ownership. The icon name is also
// kept as a property, since the pixmap cannot be asked for it.
QLabel* iconoVisorEvidencia(const char* nombre) {
    auto* l = new QLabel;
    l->setObjectName(QStringLiteral("iconoFotoEvidencia"));
    l->setProperty("icono", QString::fromLatin1(nombre));
    l->setAlignment(Qt::AlignCenter);
    l->setPixmap(iconoMaterial(QString::fromLatin1(nombre), AppTheme::actual().colores.onSurfaceVariant, 48)
                     .pixmap(48, 48));
    return l;
}

// A null tipo leaves the property unset, so the button keeps the default style.
QPushButton* botonVisorEvidencia(const QString& texto, const char* nombre, const char* tipo, const char* icono) {
    auto* b = new QPushButton(texto);
    b->setObjectName(QString::fromLatin1(nombre));
    if (tipo) b->setProperty("tipo", QString::fromLatin1(tipo));
    b->setIcon(iconoMaterial(QString::fromLatin1(icono), AppTheme::actual().colores.primary, 18));
    return b;
}

// With the controller gone the answer is false, which guardar_ treats as a failed save: the viewer
// stays open with the text.
QCoro::Task<bool> guardarObservacionDesdeVisor(QPointer<CrmServicioDetalleController> c, CrmEvidencia evidencia,
                                               QString texto) {
    if (!c) co_return false;
    auto envio = c->guardarObservacionEvidencia(evidencia, texto);
    co_return co_await std::move(envio);
}

// Having no controller gives the same empty result as having no bytes, and cargarFoto_ then shows
// the broken image icon.
QCoro::Task<std::optional<QByteArray>> descargarFotoDesdeVisor(QPointer<CrmServicioDetalleController> c,
                                                               QString url) {
    if (!c) co_return std::nullopt;
    auto descarga = c->descargarBytesUrl(url);
    co_return co_await std::move(descarga);
}

} // namespace

// Creates the photo stack and the widgets before launching the load at the end, because
// cargarFoto_ and mostrarIcono_ use pila_ and area_ from their first steps.
VisorEvidenciaConObservacion::VisorEvidenciaConObservacion(const CrmEvidencia& evidencia,
                                                           AccionesVisorEvidencia acciones, QWidget* parent)
    : QWidget(parent), acciones_(std::move(acciones)) {
    setObjectName(QStringLiteral("visorEvidencia"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(10);

    auto* foto = new QWidget;
    foto->setObjectName(QStringLiteral("marcoFotoEvidencia"));
    foto->setMinimumHeight(160);
    foto->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Holds the zoom area as its first page; an icon page is added on top of it when there is no
    // photo to show.
    pila_ = new QStackedLayout(foto);
    area_ = new AreaZoomImagen;
    area_->setObjectName(QStringLiteral("fotoEvidencia"));
    pila_->addWidget(area_);
    col->addWidget(foto, 1);

    observacion_ = new AppTextFieldExpandible(QStringLiteral("observacionEvidencia"), 2, false);
    observacion_->setPlaceholderText(QStringLiteral(u"Ej. Daño en conector LC, vista del rack…"));
    observacion_->setPlainText(evidencia.caption);
    auto* etiqueta = new QLabel(QStringLiteral(u"Observación de la foto"));
    etiqueta->setProperty("estiloTexto", QStringLiteral("etiquetaGrande"));
    col->addWidget(etiqueta);
    col->addWidget(observacion_);

    auto* filaGuardar = new QHBoxLayout;
    filaGuardar->addStretch(1);
    giro_ = new IndicadorCircular(16, 2);
    giro_->setObjectName(QStringLiteral("giroObservacion"));
    giro_->hide();
    filaGuardar->addWidget(giro_);
    botonGuardar_ = botonVisorEvidencia(QStringLiteral(u"Guardar observación"), "guardarObservacion", "chip", "save");
    connect(botonGuardar_, &QPushButton::clicked, this, [this] { lanzar(guardar_(), QStringLiteral("VisorEvidencia")); });
    filaGuardar->addWidget(botonGuardar_);
    col->addLayout(filaGuardar);

    auto* linea = new QFrame;
    linea->setProperty("divisor", true);
    col->addWidget(linea);

    // A la derecha y, si no caben en un renglón, en dos: ninguno queda más angosto que su texto.
    auto* filaAcciones = new FilaAjustable(nullptr, 8, Qt::AlignRight);
    // Takes a pointer to the member of AccionesVisorEvidencia to run, so the three buttons share
    // one handler. The callback is looked up at click time, and an unset one just closes the page.
    const auto accion = [&](const QString& texto, const char* nombre, const char* tipo, const char* icono,
                            std::function<void()> AccionesVisorEvidencia::*cual) {
        auto* b = botonVisorEvidencia(texto, nombre, tipo, icono);
        connect(b, &QPushButton::clicked, this, [this, cual] {
            // Cerrar primero: la acción abre sus propias páginas sobre la hoja.
            auto siguiente = acciones_.*cual;
            // siguiente is a local copy, so it can still be called if closing destroys the viewer
            // and acciones_ with it.
            if (acciones_.cerrar) acciones_.cerrar();
            if (siguiente) siguiente();
        });
        filaAcciones->addWidget(b);
    };
    accion(QStringLiteral("Anotar"), "anotarEvidencia", "contorno", "edit", &AccionesVisorEvidencia::anotar);
    accion(QStringLiteral("Reemplazar foto"), "reemplazarFoto", "contorno", "photo_camera",
           &AccionesVisorEvidencia::reemplazar);
    accion(QStringLiteral("Eliminar"), "eliminarEvidencia", "texto", "delete", &AccionesVisorEvidencia::eliminar);
    col->addLayout(filaAcciones);

    // A blank address means there is nothing to download: "image_not_supported" is shown, distinct
    // from the "broken_image" of a failed load.
    const QString url = evidencia.accessUrl.trimmed();
    if (url.isEmpty()) {
        mostrarIcono_("image_not_supported");
    } else {
        lanzar(cargarFoto_(url), QStringLiteral("VisorEvidencia"));
    }
}

QString VisorEvidenciaConObservacion::observacion() const {
    return observacion_->toPlainText();
}

// Adds a new page to the stack and brings it to the front; the zoom area stays behind it.
void VisorEvidenciaConObservacion::mostrarIcono_(const char* nombre) {
    auto* icono = iconoVisorEvidencia(nombre);
    pila_->addWidget(icono);
    pila_->setCurrentWidget(icono);
}

// Every way of failing meets at the null image check: no download callback, no bytes, empty bytes,
// or bytes that do not decode.
QCoro::Task<> VisorEvidenciaConObservacion::cargarFoto_(QString url) {
    std::optional<QByteArray> bytes;
    if (acciones_.descargar) {
        auto descarga = acciones_.descargar(url);
        bytes = co_await std::move(descarga);
    }
    QImage imagen;
    if (bytes && !bytes->isEmpty()) {
        // The lambda carries its own QByteArray, which shares the data cheaply, so the background
        // work does not refer to a local. QImage, unlike QPixmap, may be used outside the GUI
        // thread.
        auto decodificar = [b = *bytes] { return QImage::fromData(b); };
        auto enFondo = enSegundoPlano(std::move(decodificar));
        imagen = co_await std::move(enFondo);
    }
    if (imagen.isNull()) {
        // La consulta de la dirección es el acceso a la foto: no va al diagnóstico.
        qDebug().noquote() << QStringLiteral("Evidencia CRM imagen no cargada url=") +
                                  QUrl(url).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
        mostrarIcono_("broken_image");
        co_return;
    }
    area_->ponerImagen(imagen);
    // Set on this path alone, so it stays false when an icon was shown instead.
    cargada_ = true;
}

// Sends the text and closes the page if the save succeeded. The flag is raised before the first
// suspension, so a second call during the save returns at once.
QCoro::Task<> VisorEvidenciaConObservacion::guardar_() {
    if (guardando_ || !acciones_.guardar) co_return;
    guardando_ = true;
    botonGuardar_->setEnabled(false);
    botonGuardar_->setIcon(QIcon());
    giro_->show();
    // The text is fixed here; what is typed while the save is under way is not part of this send.
    const QString texto = observacion_->toPlainText();
    auto envio = acciones_.guardar(texto);
    const bool ok = co_await std::move(envio);
    // The button and spinner are restored whatever the answer, and before closing, because the
    // viewer may not survive cerrar. After a failed save the page stays open, ready for another
    // try.
    guardando_ = false;
    giro_->hide();
    botonGuardar_->setIcon(iconoMaterial(QStringLiteral("save"), AppTheme::actual().colores.primary, 18));
    botonGuardar_->setEnabled(true);
    if (ok && acciones_.cerrar) acciones_.cerrar();
}

// Opens the viewer and finishes when the modal does. Without a dialog context nothing opens.
QCoro::Task<> CrmServicioDetalleController::abrirEvidencia(CrmEvidencia evidencia) {
    QWidget* contexto = contextoDialogos ? contextoDialogos() : nullptr;
    if (!contexto) co_return;
    QPointer<CrmServicioDetalleController> yo(this);
    // The modal calls this builder with its page, which is how the close callback gets a page to
    // close. It keeps a copy of the evidence, so it does not depend on the controller's list.
    ConstructorContenidoModal contenido = [yo, evidencia](PaginaModal& pagina) -> QWidget* {
        AccionesVisorEvidencia a;
        QPointer<PaginaModal> p(&pagina);
        a.cerrar = [p] {
            // Closes with an empty value; the result of the modal is not read below, since each
            // action does its own work.
            if (p) p->cerrarCon(std::any());
        };
        // Las corrutinas reciben copias: el visor (y con él estas funciones) puede cerrarse antes.
        a.guardar = [yo, evidencia](QString texto) { return guardarObservacionDesdeVisor(yo, evidencia, texto); };
        a.descargar = [yo](QString url) { return descargarFotoDesdeVisor(yo, url); };
        // Launched as an independent task and not awaited by the viewer, which has already asked
        // to close by then. The three actions below the download do nothing if the controller is
        // gone.
        a.anotar = [yo, evidencia] {
            if (yo) lanzar(yo->anotarEvidencia(evidencia), QStringLiteral("VisorEvidencia"));
        };
        a.reemplazar = [yo, evidencia] {
            if (yo) lanzar(yo->cambiarFotoEvidencia(evidencia), QStringLiteral("VisorEvidencia"));
        };
        a.eliminar = [yo, evidencia] {
            if (yo) lanzar(yo->eliminarEvidencia(evidencia), QStringLiteral("VisorEvidencia"));
        };
        return new VisorEvidenciaConObservacion(evidencia, std::move(a));
    };
    AppModalPantallaCompleta::Opciones<int> opciones;
    opciones.context = contexto;
    auto modal = AppModalPantallaCompleta::mostrar<int>(contenido, QStringLiteral("Evidencia"), opciones);
    // The builder and the options are locals of this coroutine, so they stay alive until the modal
    // has ended.
    co_await std::move(modal);
}

} // namespace nuvra
