/*
 * Presents the result of a search by photo according to how many articles matched. With none it
 * shows a banner, with one it applies the match at once, and with several it opens a dialog to
 * choose from. Each row of the dialog closes it with its own index, which the waiting coroutine
 * turns back into a match and passes to the callback. The photos of the rows load in separate
 * tasks, so the dialog does not wait for them.
 */
#include "modulos/articulos/listar_articulos/widgets/resultados_busqueda_imagen.h"

#include "core/formato/formato_moneda.h"
#include "core/network/url_helpers.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/ventana_overlay.h"
#include "marco/alcance.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

namespace {

// A square with a centred icon of half its side: 28 pixels for a square of 56. It is returned
// without a parent, and the layout that receives it becomes responsible for it.
QLabel* cuadroImagenCoincidencia(int lado, const QString& icono) {
    auto* l = new QLabel;
    l->setFixedSize(lado, lado);
    l->setAlignment(Qt::AlignCenter);
    l->setPixmap(iconoMaterial(icono, AppTheme::actual().colores.onSurfaceVariant, lado / 2).pixmap(lado / 2, lado / 2));
    return l;
}

// Ligada al cuadro: si se borra antes de que llegue la imagen, la descarga se corta.
QCoro::Task<> cargarImagenCoincidencia(QLabel& destino, QString direccion) {
    // The address is received by value because the coroutine goes on after the caller's temporary
    // string has disappeared.
    auto tarea = descargarImagenRemota(direccion, QSize(56, 56));
    // intentar turns a failed download into a result that can be tested, so the failure ends in
    // the broken image icon below and does not leave the coroutine as an exception.
    const auto img = co_await intentar(tarea);
    if (img) {
        destino.setPixmap(QPixmap::fromImage(*img));
        co_return;
    }
    qDebug().noquote() << QStringLiteral("ResultadosBusquedaImagen: imagen falló ") + direccion +
                              QStringLiteral(": ") +
                              textoDeFallo(img.fallo(), QString(), TextoDeFallo::propio);
    destino.setPixmap(
        iconoMaterial(QStringLiteral("broken_image"), AppTheme::actual().colores.onSurfaceVariant, 28)
            .pixmap(28, 28));
}

// Un renglón que se toca entero.
class FilaCoincidenciaImagen : public QFrame {
public:
    // A plain function takes the place of a signal, which this class could not declare without
    // Q_OBJECT. Left empty, the row ignores the tap.
    std::function<void()> alTocar;
    using QFrame::QFrame;

protected:
    // Acts on release and only if the pointer is still inside, so sliding off the row cancels the
    // tap. Releases that the inner labels leave unhandled are passed up by Qt with the position
    // mapped to the row. The call comes last because it closes the dialog that contains this very
    // row.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && alTocar) alTocar();
    }
};

} // namespace

// The same sentence serves the strip in the dialog and the banners of presentar. With 120 indexed
// out of 500 it reads "Indexando catálogo: 120 de 500 fotos" and then the warning.
QString AvisoIndexandoCatalogo::texto(const ResultadoBusquedaImagen& r) {
    return QStringLiteral(u"Indexando catálogo: ") + QString::number(r.indexados) + QStringLiteral(" de ") +
           QString::number(r.totalFotos) + QStringLiteral(" fotos, los resultados pueden estar incompletos");
}

QWidget* AvisoIndexandoCatalogo::crear(const ResultadoBusquedaImagen& resultado, QWidget* parent) {
    const auto& c = AppTheme::actual().colores;
    auto* marco = new QFrame(parent);
    marco->setObjectName(QStringLiteral("avisoIndexandoCatalogo"));
    // The selector carries the object name because QLabel derives from QFrame: a bare QFrame rule
    // would also paint the background and rounded corners on the icon and the text inside.
    marco->setStyleSheet(QStringLiteral("QFrame#avisoIndexandoCatalogo{background:%1;border-radius:10px;}")
                             .arg(c.secondaryContainer.name()));
    auto* fila = new QHBoxLayout(marco);
    fila->setContentsMargins(10, 8, 10, 8);
    auto* icono = new QLabel;
    icono->setPixmap(iconoMaterial(QStringLiteral("hourglass_top"), c.onSecondaryContainer, 18).pixmap(18, 18));
    fila->addWidget(icono, 0, Qt::AlignTop);
    auto* linea = new QLabel(AvisoIndexandoCatalogo::texto(resultado));
    linea->setObjectName(QStringLiteral("textoAvisoIndexando"));
    linea->setWordWrap(true);
    linea->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    fila->addWidget(linea, 1);
    return marco;
}

// Finds the photo that matched, so the row shows that one and not simply the first. Slots 1 to 3
// are the article's own fields and from 4 on they index imagenesExtra from zero: slot 6 is extra 2
// and needs at least three extras. A slot outside those ranges, or one with a blank address, falls
// back to the first available photo.
std::optional<QString> ResultadosBusquedaImagen::urlSlotCoincidente(const CoincidenciaImagenArticulo& c) {
    const ArticuloListaItem& a = c.articulo;
    std::optional<QString> slot;
    if (c.slotCoincidente == 1) slot = a.imagenUrl;
    else if (c.slotCoincidente == 2) slot = a.imagenUrl2;
    else if (c.slotCoincidente == 3) slot = a.imagenUrl3;
    else if (c.slotCoincidente >= 4 && c.slotCoincidente - 4 < a.imagenesExtra.size())
        slot = a.imagenesExtra.at(qsizetype(c.slotCoincidente - 4)).url;
    if (slot && !slot->trimmed().isEmpty()) return slot->trimmed();
    return a.primeraImagenDisponible();
}

// Builds the dialog without opening it; mostrar does that. The window is dereferenced for its
// height, so it cannot be null.
DialogoTarjeta* ResultadosBusquedaImagen::crearDialogo(QWidget* ventana, const QByteArray& foto,
                                                       const ResultadoBusquedaImagen& resultado) {
    const auto& c = AppTheme::actual().colores;
    auto* d = new DialogoTarjeta(ventana, 460);
    d->setObjectName(QStringLiteral("resultadosBusquedaImagen"));
    // Limits the card to 80 % of the window but not below 240: a window of 1000 allows 800, while
    // one of 250 would give 200 and gets 240.
    d->tarjeta()->setMaximumHeight(std::max(240, int(ventana->height() * 0.8)));
    auto* col = d->columna();

    auto* cabeza = new QHBoxLayout;
    cabeza->setSpacing(12);
    auto* miniatura = new QLabel;
    miniatura->setObjectName(QStringLiteral("fotoBuscada"));
    miniatura->setFixedSize(72, 72);
    QImage img;
    img.loadFromData(foto);
    // If the bytes cannot be decoded the image is null and the square stays empty, still holding
    // its 72 pixels in the header.
    if (!img.isNull()) miniatura->setPixmap(QPixmap::fromImage(cubrirTamano(img, QSize(72, 72))));
    cabeza->addWidget(miniatura);
    auto* textos = new QVBoxLayout;
    auto* titulo = new QLabel(QString::number(resultado.articulos.size()) + QStringLiteral(" coincidencias"));
    titulo->setObjectName(QStringLiteral("tituloCoincidencias"));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    auto* ayuda = new QLabel(QStringLiteral(u"Toca el artículo correcto"));
    ayuda->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    textos->addWidget(titulo);
    textos->addWidget(ayuda);
    cabeza->addLayout(textos, 1);
    col->addLayout(cabeza);
    if (resultado.pendientes > 0) col->addWidget(AvisoIndexandoCatalogo::crear(resultado));

    auto* lista = new QWidget;
    auto* filas = new QVBoxLayout(lista);
    filas->setContentsMargins(0, 0, 0, 0);
    filas->setSpacing(0);
    // The row callbacks keep a guarded pointer, so a tap that arrives when the dialog no longer
    // exists is ignored.
    QPointer<DialogoTarjeta> dp = d;
    for (qsizetype i = 0; i < resultado.articulos.size(); ++i) {
        // Only valid during the construction, as it points into the caller's result. That is why
        // the row's callback below captures the index and not this reference.
        const CoincidenciaImagenArticulo& m = resultado.articulos.at(i);
        auto* divisor = new QFrame;
        divisor->setProperty("divisor", true);
        filas->addWidget(divisor);
        auto* fila = new FilaCoincidenciaImagen;
        fila->setObjectName(QStringLiteral("filaCoincidencia%1").arg(i));
        fila->setCursor(Qt::PointingHandCursor);
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 8, 0, 8);
        h->setSpacing(10);
        const std::optional<QString> url = urlSlotCoincidente(m);
        QLabel* foto56 = cuadroImagenCoincidencia(56, QStringLiteral("inventory_2"));
        // Each download runs on its own and swaps the box icon when it finishes. Without an
        // address the inventory icon stays.
        if (url) lanzar(cargarImagenCoincidencia(*foto56, urlImagenArticuloPantalla(*url)),
                        QStringLiteral("ResultadosBusquedaImagen"));
        h->addWidget(foto56);
        auto* datos = new QVBoxLayout;
        auto* nombre = new QLabel(m.articulo.nombre);
        nombre->setWordWrap(true);
        // Room for two lines of the name: a line spacing of 15 gives 15 × 2 + 2 = 32 pixels.
        // Longer names are cut off.
        nombre->setMaximumHeight(nombre->fontMetrics().lineSpacing() * 2 + 2);
        nombre->setStyleSheet(QStringLiteral("font-weight:600;"));
        auto* linea = new QLabel(QStringLiteral("SKU ") + m.articulo.sku + QStringLiteral(u" · ") +
                                 formatoMoneda(m.articulo.precioVenta, {.decimales = 0}));
        linea->setObjectName(QStringLiteral("lineaSkuPrecio"));
        linea->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
        datos->addWidget(nombre);
        datos->addWidget(linea);
        h->addLayout(datos, 1);
        auto* pastilla = new QLabel(QString::number(m.porcentaje()) + QStringLiteral("%"));
        pastilla->setObjectName(QStringLiteral("porcentajeCoincidencia"));
        pastilla->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:10px;padding:2px 8px;font-weight:600;")
                                    .arg(c.primaryContainer.name(), c.onPrimaryContainer.name()));
        h->addWidget(pastilla);
        // The conversion to int matters: mostrar retrieves the value with any_cast<int>, which
        // accepts that exact type only, and a qsizetype would look like a dialog closed without a
        // choice.
        fila->alTocar = [dp, i] {
            if (dp) dp->cerrarCon(int(i));
        };
        filas->addWidget(fila);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(lista);
    // Only the rows scroll; the header and the indexing notice stay fixed above them.
    col->addWidget(scroll, 1);
    return d;
}

QCoro::Task<> ResultadosBusquedaImagen::mostrar(QWidget* context, QByteArray foto, AlElegir alElegir,
                                                ResultadoBusquedaImagen resultado) {
    QWidget* ventana = ventanaParaOverlay(context);
    // With no window to open over, it finishes without calling alElegir.
    if (!ventana) co_return;
    DialogoTarjeta* d = crearDialogo(ventana, foto, resultado);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of any_cast returns null instead of throwing when the dialog closes without
    // an int, which counts as no choice. The index is then checked against the list, which this
    // coroutine keeps as its own copy during the wait.
    const int* i = std::any_cast<int>(&r);
    if (i && *i >= 0 && *i < resultado.articulos.size() && alElegir) alElegir(resultado.articulos.at(*i));
}

QCoro::Task<> ResultadosBusquedaImagen::presentar(ListarArticulosController& controlador, QByteArray foto,
                                                  ResultadoBusquedaImagen resultado, QWidget* context) {
    const QString titulo = QStringLiteral(u"Búsqueda por imagen");
    // Worked out at the start because resultado is moved further down. It is empty when no photos
    // are pending, so both banners can append it without asking.
    const QString sufijo = resultado.pendientes > 0 ? u'\n' + AvisoIndexandoCatalogo::texto(resultado) : QString();
    if (resultado.articulos.isEmpty()) {
        AppSnackbar::banner(titulo, QStringLiteral(u"Sin coincidencias en el catálogo") + sufijo);
        co_return;
    }
    if (resultado.articulos.size() == 1) {
        const CoincidenciaImagenArticulo& m = resultado.articulos.first();
        controlador.aplicarCoincidenciaImagen(m);
        AppSnackbar::banner(titulo, QStringLiteral("Coincidencia ") + QString::number(m.porcentaje()) +
                                        QStringLiteral("%: ") + m.articulo.nombre + sufijo);
        co_return;
    }
    // Checked only on this path, since the banners above do not use the context but the dialog
    // needs it to find its window.
    if (!contextoMontado(context)) co_return;
    // The reference cannot be relied on after the wait: the controller may be destroyed while the
    // dialog is open, and the choice is then dropped.
    QPointer<ListarArticulosController> c(&controlador);
    const AlElegir alElegir = [c](const CoincidenciaImagenArticulo& m) {
        if (c) c->aplicarCoincidenciaImagen(m);
    };
    auto tarea = mostrar(context, std::move(foto), alElegir, std::move(resultado));
    // Waits for the dialog, so whoever awaits presentar resumes once it has closed and the choice
    // has been applied.
    co_await std::move(tarea);
}

} // namespace nuvra
