/*
 * Shows an article's photos in a modal card and, when the user asks to share, hands the address of
 * the visible photo to a callback after the card has closed. The description is loaded by a
 * separate coroutine launched just before the dialog opens, so the photos do not wait for it.
 * Carousel, footer buttons and position text share one list of addresses and the carousel's
 * current index. The result of closing carries the decision: a QString means share, an empty value
 * means the user only closed.
 */
#include "modulos/articulos/galeria/galeria_producto_dialog.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/descripcion_articulo_editor.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"
#include "modulos/articulos/galeria/acciones_imagen_articulo.h"
#include "modulos/articulos/galeria/galeria_articulo_carrusel.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcoro/qcorotimer.h>

namespace nuvra {

namespace {

class DialogoGaleriaProducto : public DialogoTarjeta {
public:
    DialogoGaleriaProducto(QWidget* ventana, ArticuloListaItem articulo, QStringList urls)
        : DialogoTarjeta(ventana, 560), articulo_(std::move(articulo)), urls_(std::move(urls)) {
        setObjectName(QStringLiteral("galeriaProductoDialog"));
        // Read once, when the dialog is built: a window 1000 px tall caps the card at 850 px, and
        // resizing the window later does not change the cap.
        tarjeta()->setMaximumHeight(int(ventana->height() * 0.85));
        auto* cabeza = new QHBoxLayout;
        auto* nombre = new QLabel(articulo_.nombre, tarjeta());
        nombre->setObjectName(QStringLiteral("nombreGaleriaProducto"));
        nombre->setWordWrap(true);
        QFont f = nombre->font();
        f.setBold(true);
        nombre->setFont(f);
        // Room for two lines plus 4 px, so a line spacing of 20 gives 44. It is measured after the
        // bold font is set, because the metrics follow the label's current font.
        nombre->setMaximumHeight(nombre->fontMetrics().lineSpacing() * 2 + 4);
        cabeza->addWidget(nombre, 1);
        auto* cerrar = new QToolButton(tarjeta());
        cerrar->setObjectName(QStringLiteral("cerrarGaleriaProducto"));
        cerrar->setToolTip(QStringLiteral("Cerrar"));
        cerrar->setIcon(iconoMaterial(QStringLiteral("close"), AppTheme::actual().colores.onSurface, 22));
        cerrar->setAutoRaise(true);
        // Closes with an empty result, which mostrar reads as nothing to share.
        connect(cerrar, &QToolButton::clicked, this, [this] { cerrarCon({}); });
        cabeza->addWidget(cerrar, 0, Qt::AlignTop);
        columna()->addLayout(cabeza);

        GaleriaArticuloCarrusel::Opciones o;
        o.urls = urls_;
        o.altura = 280;
        // The footer shows the position in posicion_, so the carousel does not repeat it.
        o.mostrarIndicador = false;
        o.alCambiarIndice = [this](int i) { pintarPosicion_(i); };
        o.nombreArchivoMenu = [this](int i) { return GaleriaProductoDialog::nombreArchivo(articulo_, urls_, i); };
        carrusel_ = new GaleriaArticuloCarrusel(std::move(o), tarjeta());
        columna()->addWidget(carrusel_);

        // The description has a layout of its own so that ponerDescripcion can put the final
        // widget where the loading row was, above the footer.
        descripcion_ = new QVBoxLayout;
        auto* cargando = new QWidget(tarjeta());
        auto* fc = new QHBoxLayout(cargando);
        fc->setContentsMargins(0, 0, 0, 0);
        fc->addWidget(new IndicadorCircular(16, 2, cargando));
        fc->addWidget(new QLabel(QStringLiteral(u"Cargando descripción..."), cargando), 1);
        cargando_ = cargando;
        descripcion_->addWidget(cargando);
        columna()->addLayout(descripcion_, 1);

        auto* pie = new QHBoxLayout;
        posicion_ = new QLabel(tarjeta());
        posicion_->setObjectName(QStringLiteral("posicionGaleriaProducto"));
        pie->addWidget(posicion_, 1);
        const QColor colorIcono = AppTheme::actual().colores.onSurfaceVariant;
        auto* copiar = new QToolButton(tarjeta());
        copiar->setObjectName(QStringLiteral("copiarGaleriaProducto"));
        copiar->setToolTip(QStringLiteral("Copiar imagen"));
        copiar->setIcon(iconoMaterial(QStringLiteral("content_copy"), colorIcono, 20));
        copiar->setAutoRaise(true);
        connect(copiar, &QToolButton::clicked, this, [this] {
            // The index is read at the click, not when the button is connected. value() gives an
            // empty string for an index outside the list instead of failing.
            lanzar(AccionesImagenArticulo::copiar(urls_.value(carrusel_->indiceActual())),
                   QStringLiteral("GaleriaProductoDialog"));
        });
        pie->addWidget(copiar);
        auto* guardar = new QToolButton(tarjeta());
        guardar->setObjectName(QStringLiteral("guardarGaleriaProducto"));
        guardar->setToolTip(AccionesImagenArticulo::etiquetaGuardar);
        guardar->setIcon(iconoMaterial(QStringLiteral("download"), colorIcono, 20));
        guardar->setAutoRaise(true);
        connect(guardar, &QToolButton::clicked, this, [this] {
            // Read once so that the address and the proposed file name speak of the same photo.
            const int i = carrusel_->indiceActual();
            lanzar(AccionesImagenArticulo::guardar(urls_.value(i), GaleriaProductoDialog::nombreArchivo(articulo_, urls_, i)),
                   QStringLiteral("GaleriaProductoDialog"));
        });
        pie->addWidget(guardar);
        auto* compartir = new QPushButton(iconoMaterial(QStringLiteral("share"), AppTheme::actual().colores.onPrimary, 18),
                                          QStringLiteral("Compartir"), tarjeta());
        compartir->setObjectName(QStringLiteral("compartirGaleriaProducto"));
        compartir->setProperty("tipo", QStringLiteral("lleno"));
        // A QPushButton inside a QDialog is autoDefault unless told otherwise, and Enter pressed
        // elsewhere could then share and close.
        compartir->setAutoDefault(false);
        // The result must hold exactly a QString: mostrar looks for that type, and any other would
        // count as a plain close.
        connect(compartir, &QPushButton::clicked, this,
                [this] { cerrarCon(std::any(urls_.value(carrusel_->indiceActual()))); });
        pie->addWidget(compartir);
        columna()->addLayout(pie);
        // First text of the label, written once posicion_ exists; later ones come through
        // alCambiarIndice.
        pintarPosicion_(0);
    }

    // Swaps the loading row for the description. The row is hidden at once because deleteLater
    // waits for the event loop, and the QPointer turns null when it is destroyed. It adds without
    // removing an earlier description, so it takes one call per dialog.
    void ponerDescripcion(const QString& texto) {
        if (cargando_) {
            cargando_->hide();
            cargando_->deleteLater();
        }
        // A text of only spaces or line breaks counts as no description.
        const QString t = texto.trimmed();
        if (t.isEmpty()) {
            auto* sin = new QLabel(QStringLiteral(u"Sin descripción"), tarjeta());
            sin->setObjectName(QStringLiteral("sinDescripcionGaleria"));
            QFont f = sin->font();
            f.setItalic(true);
            sin->setFont(f);
            sin->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::actual().colores.onSurfaceVariant.name()));
            descripcion_->addWidget(sin);
            return;
        }
        auto* desplaza = new QScrollArea(tarjeta());
        desplaza->setWidgetResizable(true);
        desplaza->setFrameShape(QFrame::NoFrame);
        // Created without a parent because setWidget hands its ownership to the scroll area.
        desplaza->setWidget(new DescripcionArticuloVista(t));
        descripcion_->addWidget(desplaza, 1);
    }

private:
    void pintarPosicion_(int i) {
        posicion_->setText(GaleriaArticuloCarrusel::textoPosicion(i, int(urls_.size())));
    }

    ArticuloListaItem articulo_;
    QStringList urls_;
    GaleriaArticuloCarrusel* carrusel_ = nullptr;
    QVBoxLayout* descripcion_ = nullptr;
    QPointer<QWidget> cargando_;
    QLabel* posicion_ = nullptr;
};

// Ligada al diálogo: si se cierra antes de la respuesta, no pone nada.
QCoro::Task<> cargarDescripcionGaleria(DialogoGaleriaProducto& d, std::function<QCoro::Task<QString>()> carga) {
    // Stays empty when there is no loader and when the load fails, so both cases end in "Sin
    // descripción" and the gallery keeps working.
    QString texto;
    if (carga) {
        auto lectura = carga();
        auto leido = co_await intentar(lectura);
        texto = std::move(leido).valorO(QString());
    }
    d.ponerDescripcion(texto);
}

} // namespace

// A single photo ignores the index. "Taza" with three photos and index 1 gives "Taza_2"; no
// extension is added here.
QString GaleriaProductoDialog::nombreArchivo(const ArticuloListaItem& a, const QStringList& urls, int indice) {
    if (urls.size() < 2) return a.nombre;
    return a.nombre + QLatin1Char('_') + QString::number(indice + 1);
}

QCoro::Task<> GaleriaProductoDialog::mostrar(std::function<void(QString)> alCompartir,
                                            std::function<QCoro::Task<QString>()> cargaDescripcion,
                                            ArticuloListaItem articulo, QStringList urls) {
    if (urls.isEmpty()) co_return;
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) co_return;
    auto* d = new DialogoGaleriaProducto(ventana, std::move(articulo), std::move(urls));
    // Launched without waiting for it, so a slow description does not delay the opening.
    lanzar(cargarDescripcionGaleria(*d, std::move(cargaDescripcion)), QStringLiteral("GaleriaProductoDialog"));
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of any_cast gives null for an empty result instead of throwing. url points
    // inside r, which stays alive in the coroutine through the pause below.
    const auto* url = std::any_cast<QString>(&r);
    if (!url) co_return;
    // El diálogo ya se cerró: lo que se comparte abre encima de la pantalla, no de la galería.
    co_await QCoro::sleepFor(std::chrono::milliseconds(120));
    if (alCompartir) alCompartir(*url);
}

} // namespace nuvra
