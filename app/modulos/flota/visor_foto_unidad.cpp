/*
 * Shows one photo with its observation and, when editable, buttons to save the text or to
 * annotate, retake or delete the photo. The constructor builds the widgets and starts the
 * download, whose result replaces the spinner with the image or a broken-image mark. A successful
 * save and the three photo actions close through cerrar_, which sets `cerrado_`; the other steps
 * check that flag to avoid acting twice. The photo actions run after the close, while saving runs
 * before it and closes only if it succeeds.
 */
#include "modulos/flota/visor_foto_unidad.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_text_field_expandible.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/visor_imagen_acciones.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"
#include "modulos/flota/flota_imagen.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenVisor = QStringLiteral("Flota visor foto");

// The name, type and icon pass through fromLatin1, so keep them plain ASCII; the visible text is a
// QString and may carry accents.
QPushButton* botonVisor(QWidget* padre, const QString& texto, const char* nombre, const char* tipo,
                        const char* icono) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setProperty("tipo", QString::fromLatin1(tipo));
    b->setIcon(iconoMaterial(QString::fromLatin1(icono), AppTheme::actual().colores.primary, 18));
    return b;
}

} // namespace

VisorFotoUnidad::VisorFotoUnidad(QString urlFoto, QString observacionInicial, bool editable, Accion alAnotar,
                                 Accion alRetomar, Accion alEliminar, Guardar alGuardarObservacion,
                                 QWidget* parent)
    : QWidget(parent)
    , urlFoto_(std::move(urlFoto))
    , editable_(editable)
    , alAnotar_(std::move(alAnotar))
    , alRetomar_(std::move(alRetomar))
    , alEliminar_(std::move(alEliminar))
    , alGuardarObservacion_(std::move(alGuardarObservacion)) {
    setObjectName(QStringLiteral("visorFotoUnidad"));
    const auto& colores = AppTheme::actual().colores;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(10);

    auto* zona = new QWidget(this);
    zona->setObjectName(QStringLiteral("zonaFoto"));
    // Image, mark and spinner share this layout and all start hidden. Hidden widgets take no room,
    // so whichever is shown gets the zone, and the minimum height keeps it from collapsing
    // meanwhile.
    auto* pila = new QVBoxLayout(zona);
    pila->setContentsMargins(0, 0, 0, 0);
    area_ = new AreaZoomImagen(zona);
    area_->setObjectName(QStringLiteral("areaFoto"));
    area_->hide();
    pila->addWidget(area_, 1);
    marca_ = new QLabel(zona);
    marca_->setObjectName(QStringLiteral("marcaFoto"));
    marca_->setAlignment(Qt::AlignCenter);
    marca_->hide();
    pila->addWidget(marca_, 1);
    cargando_ = new IndicadorCircular(32, 3, zona);
    cargando_->hide();
    pila->addWidget(cargando_, 0, Qt::AlignCenter);
    zona->setMinimumHeight(160);
    col->addWidget(zona, 1);

    auto* etiqueta = new QLabel(QStringLiteral("Observación de la foto"), this);
    etiqueta->setObjectName(QStringLiteral("observacionFotoEtiqueta"));
    etiqueta->setProperty("estiloTexto", QStringLiteral("etiquetaGrande"));
    col->addWidget(etiqueta);
    observacionCtrl_ =
        new AppTextFieldExpandible(QStringLiteral("observacionFotoUnidad"), 2, !editable_, {}, this);
    observacionCtrl_->setPlaceholderText(QStringLiteral("Ej. Golpe en defensa, nivel de aceite…"));
    observacionCtrl_->setAccessibleName(QStringLiteral("Observación de la foto"));
    observacionCtrl_->setPlainText(observacionInicial);
    col->addWidget(observacionCtrl_);

    // The save button and its spinner are created only in this case; ponerGuardando_ checks the
    // button before touching either.
    if (editable_) {
        auto* fila = new QHBoxLayout;
        fila->addStretch(1);
        guardandoIndicador_ = new IndicadorCircular(16, 2, this);
        guardandoIndicador_->hide();
        fila->addWidget(guardandoIndicador_);
        guardar_ =
            botonVisor(this, QStringLiteral("Guardar observación"), "guardarObservacion", "tonal", "save");
        connect(guardar_, &QPushButton::clicked, this,
                [this] { lanzar(guardarObservacion_(), kOrigenVisor); });
        fila->addWidget(guardar_);
        col->addLayout(fila);
    }

    auto* linea = new QFrame(this);
    linea->setObjectName(QStringLiteral("divisorVisorFoto"));
    linea->setFrameShape(QFrame::HLine);
    linea->setStyleSheet(QStringLiteral("color: %1;").arg(colores.outlineVariant.name()));
    col->addWidget(linea);

    if (editable_) {
        auto* acciones = new QWidget(this);
        acciones->setObjectName(QStringLiteral("accionesVisorFoto"));
        auto* flujo = new FilaAjustable(acciones, 8, Qt::AlignRight);
        // Captures by reference, which is fine only because it is called right here in the
        // constructor. The click handler outlives it and therefore keeps just the member's address
        // and its own copy of the name; the connection ends with this widget.
        const auto agregar = [&](const QString& texto, const char* nombre, const char* tipo,
                                 const char* icono, Accion* accion) {
            auto* b = botonVisor(acciones, texto, nombre, tipo, icono);
            connect(b, &QPushButton::clicked, this, [this, accion, origen = QString::fromLatin1(nombre)] {
                cerrarYCorrer_(*accion, origen);
            });
            flujo->addWidget(b);
        };
        agregar(QStringLiteral("Anotar"), "anotarFoto", "contorno", "edit", &alAnotar_);
        agregar(QStringLiteral("Retomar"), "retomarFoto", "contorno", "photo_camera", &alRetomar_);
        agregar(QStringLiteral("Eliminar"), "eliminarFoto", "texto", "delete", &alEliminar_);
        col->addWidget(acciones);
    }

    if (urlFoto_.isEmpty()) {
        estadoFoto_ = QStringLiteral("sinFoto");
        marca_->setPixmap(iconoMaterial(QStringLiteral("image_not_supported"), colores.onSurfaceVariant, 96)
                              .pixmap(96, 96));
        marca_->show();
    } else {
        estadoFoto_ = QStringLiteral("cargando");
        cargando_->show();
        // Must stay last: a QCoro task runs at once up to its first suspension, and cargarFoto_
        // uses the spinner, the mark and the image area.
        lanzar(cargarFoto_(), kOrigenVisor);
    }
}

QCoro::Task<> VisorFotoUnidad::cargarFoto_() {
    const QString url = urlFoto_;
    auto tarea = descargarImagenRemota(url.trimmed(), QSize());
    // The failure comes back as a value instead of being thrown, so the spinner is hidden on both
    // paths below.
    auto imagen = co_await intentar(tarea);
    const std::exception_ptr fallo = imagen.fallo();
    if (fallo) {
        // La dirección lleva su propio acceso en la consulta: no se escribe.
        qDebug().noquote() << QStringLiteral("Flota: no cargó foto ") + direccionSinConsulta(url) +
                                  QStringLiteral(": ") + textoFalloSinConsultas(fallo);
    }
    cargando_->hide();
    if (fallo) {
        estadoFoto_ = QStringLiteral("rota");
        marca_->setPixmap(
            iconoMaterial(QStringLiteral("broken_image"), AppTheme::actual().colores.onSurfaceVariant, 96)
                .pixmap(96, 96));
        marca_->show();
        co_return;
    }
    estadoFoto_ = QStringLiteral("imagen");
    // The result may be dereferenced only here, after the failure branch has returned.
    area_->ponerImagen(*imagen);
    area_->show();
}

void VisorFotoUnidad::ponerGuardando_(bool guardando) {
    // The flag changes even when there is no button, because guardarObservacion_ relies on it to
    // ignore a second click.
    guardando_ = guardando;
    if (!guardar_) return;
    guardar_->setEnabled(!guardando);
    guardar_->setIcon(
        guardando ? QIcon() : iconoMaterial(QStringLiteral("save"), AppTheme::actual().colores.primary, 18));
    guardandoIndicador_->setVisible(guardando);
}

// Saves the text as it stands at the click. A false answer leaves the viewer open with the text
// intact, ready for another try; with no action set the result stays false and the same happens.
QCoro::Task<> VisorFotoUnidad::guardarObservacion_() {
    if (guardando_ || !editable_ || cerrado_) co_return;
    ponerGuardando_(true);
    // La acción se copia: si la página se cierra mientras guarda, sigue hasta responder.
    const Guardar accion = alGuardarObservacion_;
    bool guardado = false;
    if (accion) {
        auto tarea = accion(observacionCtrl_->toPlainText());
        guardado = co_await std::move(tarea);
    }
    // The viewer may have been closed during the wait; then the controls are left alone and it is
    // not closed again.
    if (cerrado_) co_return;
    ponerGuardando_(false);
    if (guardado) cerrar_();
}

void VisorFotoUnidad::cerrar_() {
    if (cerrado_) return;
    // Set before emitting, so a slot that leads back here returns at once.
    cerrado_ = true;
    Q_EMIT cerrado();
    // Climbs to the nearest modal page and closes it with an empty result. Outside such a page,
    // hiding the widget is all the closing there is.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* pagina = qobject_cast<PaginaModal*>(w)) {
            pagina->cerrarCon(std::any());
            return;
        }
    }
    hide();
}

void VisorFotoUnidad::cerrarYCorrer_(const Accion& accion, const QString& origen) {
    if (cerrado_) return;
    // `accion` refers to a member of this widget, which may not outlast the close, so the copy is
    // what runs.
    const Accion copia = accion;
    cerrar_();
    // Without an action the button still closes the viewer.
    if (!copia) return;
    // The action is a parameter and not a capture: parameters are copied into the coroutine's
    // frame and last until it ends, while captures would die with this local lambda at the first
    // suspension.
    auto correr = [](Accion a) -> QCoro::Task<> { co_await a(); };
    lanzar(correr(copia), kOrigenVisor + QStringLiteral(" ") + origen);
}

} // namespace nuvra
