/*
 * Provides the article search box with its floating suggestion panel, the option to include
 * descriptions, and a small tag search field. Typing goes out as textoCambiado, and the owner
 * answers through setSugerencias, which stores the data and rebuilds the panel on a later event
 * loop turn if the box is focused. Choices in the panel climb as signals from the suggestion
 * widget to the box and on to the owner. enfocado_, sugerencias_ and panel_ together decide what
 * is visible, and the application-wide event filter is installed and removed along with panel_.
 */
#include "modulos/articulos/listar_articulos/widgets/buscador_articulos.h"

#include "core/escaner/entrada_lector_teclado.h"
#include "core/network/mensajes_error_http.h"
#include "core/network/url_helpers.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/boton_icono.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/miniaturas_remotas.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/texto_resaltado_busqueda.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace nuvra {

// Una frase sugerida y, si la hay, el producto que se puede agregar desde su fila.
struct FraseSugerida {
    QString frase;
    std::optional<ArticuloListaItem> producto;
};

// Tells the delegate that a row carries an add button, so sizeHint and paint reserve the same room
// for it. The article itself is not exposed through a role; the delegate reads it from the model
// by row.
constexpr int kRolConProducto = Qt::UserRole + 1;

class ModeloFrasesSugeridas : public ModeloLista<FraseSugerida> {
public:
    using ModeloLista<FraseSugerida>::ModeloLista;

protected:
    QVariant dato(const FraseSugerida& f, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            return f.frase;
        case kRolConProducto:
            return f.producto.has_value();
        default:
            return {};
        }
    }
};

namespace {

// The limit is inclusive: a window 767 wide is narrow and one 768 wide is not.
constexpr int anchoAngosto = 767;

// Measures the top-level window rather than the widget, so a small box in a wide window still
// counts as wide. A null widget gives false.
bool esAngosta(const QWidget* w) {
    const QWidget* ventana = w ? w->window() : nullptr;
    return ventana && ventana->width() <= anchoAngosto;
}

// Una fila que actúa al bajar el puntero (las frases: antes de que el campo pierda el foco)
// o al soltarlo (el producto).
class FilaPulsable : public QFrame {
public:
    // accion is called without testing it, so it must hold something callable. NoFocus keeps a
    // click on the row from taking the focus away from the search field.
    FilaPulsable(std::function<void()> accion, bool alBajar, QWidget* parent)
        : QFrame(parent)
        , accion_(std::move(accion))
        , alBajar_(alBajar) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        if (alBajar_) accion_();
        // Accepting the press keeps the mouse with this row, so the matching release comes back
        // here.
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || alBajar_) return;
        // Dragging off the row before letting go cancels the action.
        if (rect().contains(e->position().toPoint())) accion_();
        e->accept();
    }

private:
    std::function<void()> accion_;
    bool alBajar_;
};

// Las fotos de las miniaturas de las sugerencias: el panel se rehace con cada pausa al escribir.
MiniaturasRemotas& fotosSugerenciasBusqueda() {
    // One instance for the whole process, created on first use. It outlives the panels, so a
    // rebuilt panel asks the same store again instead of starting with a new one.
    static MiniaturasRemotas fotos(
        QStringLiteral("Sugerencias"), [](std::exception_ptr fallo, const QString& que, const QString& direccion) {
            QString error;
            // The HTTP error is tried first so that its own message is used; another standard
            // exception gives what(), and anything else leaves the text empty but is still logged.
            if (const auto* e = falloDe<ErrorHttp>(fallo))
                error = mensajeDesdeDio(*e);
            else if (const auto* x = falloDe<std::exception>(fallo))
                error = QString::fromUtf8(x->what());
            qDebug().noquote() << QStringLiteral(u"[Sugerencias] Error imagen artículo ") + que +
                                      QStringLiteral(" (") + direccion + QStringLiteral("): ") + error;
        });
    return fotos;
}

// La miniatura de un artículo sugerido: un cuadro con esquinas de 6 y la foto recortada
// para llenarlo; sin foto (o mientras llega) la caja sobre el cuadro teñido, y la imagen
// rota si no cargó. Devuelve lo que se ve: "sinFoto", "cargando", "imagen" o "fallo".
QString pintarMiniaturaSugerida(QPainter& p, const QRect& caja, const ArticuloListaItem& articulo,
                                QWidget* quienPinta) {
    const auto& tema = AppTheme::actual();
    // The clip set further down must not leak into what the caller paints next, so the painter
    // state is saved here and restored before returning.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(caja), 6, 6);
    QColor tinte = tema.colores.primaryContainer;
    tinte.setAlphaF(0.5f);
    p.fillPath(forma, tinte);
    const QString url = articulo.primeraImagenDisponible().value_or(QString()).trimmed();
    QString vista = QStringLiteral("sinFoto");
    QImage imagen;
    if (!url.isEmpty()) {
        // The photo is requested in physical pixels: a 36 box on a screen with ratio 1.5 asks for
        // 54, which keeps it sharp. Without a widget the ratio falls back to 1.
        const qreal dpr = quienPinta ? quienPinta->devicePixelRatioF() : 1.0;
        const QSize pixeles(qRound(caja.width() * dpr), qRound(caja.height() * dpr));
        // The photo may arrive after the panel that asked for it has been destroyed; the guarded
        // pointer turns that late repaint into nothing.
        QPointer<QWidget> repintar(quienPinta);
        switch (fotosSugerenciasBusqueda().pedir(urlImagenArticuloPantalla(url), pixeles,
                                                 QString::number(articulo.idArticulo), quienPinta,
                                                 [repintar] { if (repintar) repintar->update(); }, &imagen)) {
        case MiniaturasRemotas::Estado::lista: vista = QStringLiteral("imagen"); break;
        case MiniaturasRemotas::Estado::fallida: vista = QStringLiteral("fallo"); break;
        case MiniaturasRemotas::Estado::cargando: vista = QStringLiteral("cargando"); break;
        }
    }
    const int mitad = caja.width() / 2;
    // The +1 makes up for QRect::center rounding down on even sizes. With a box of 28 starting at
    // 0, mitad is 14 and center is 13, so the icon starts at 13 - 7 + 1 = 7 and leaves 7 pixels on
    // both sides.
    const QRect centro(caja.center().x() - mitad / 2 + 1, caja.center().y() - mitad / 2 + 1, mitad, mitad);
    if (vista == u"imagen") {
        // Clipping to the rounded shape matters just for the photo, which fills the whole box; the
        // icons sit well inside it.
        p.setClipPath(forma);
        p.drawImage(QRectF(caja), imagen);
    } else if (vista == u"fallo") {
        iconoMaterial(QStringLiteral("broken_image"), tema.colores.onSurfaceVariant, mitad).paint(&p, centro);
    } else {
        iconoMaterial(QStringLiteral("inventory_2"), tema.colores.primary, mitad).paint(&p, centro);
    }
    p.restore();
    return vista;
}

// La miniatura del producto sugerido, como widget (la de las frases la pinta el delegado).
class MiniaturaArticuloSugerido : public QWidget {
public:
    MiniaturaArticuloSugerido(const ArticuloListaItem& articulo, int lado, QWidget* parent)
        : QWidget(parent)
        , articulo_(articulo) {
        setObjectName(QStringLiteral("miniaturaProductoSugerido"));
        // The size has to be fixed before the first request below, because rect() determines how
        // many pixels are asked for.
        setFixedSize(lado, lado);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Se pide ya, no hasta el primer pintado.
        actualizarVista_();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The returned state is published as a dynamic property, so it can be read from outside
        // without looking at pixels. It is refreshed on each paint, including the one triggered
        // when the photo arrives.
        setProperty("estadoFoto", pintarMiniaturaSugerida(p, rect(), articulo_, this));
    }

private:
    void actualizarVista_() {
        // Runs the normal painting onto a throwaway one-pixel image, just for its side effects:
        // the photo is requested and estadoFoto gets a value before the widget is first shown.
        QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        setProperty("estadoFoto", pintarMiniaturaSugerida(p, rect(), articulo_, this));
    }

    ArticuloListaItem articulo_;
};

QFrame* divisor(QWidget* parent) {
    auto* d = new QFrame(parent);
    d->setProperty("divisor", true);
    d->setFixedHeight(1);
    return d;
}

// La parte que comparte con lo escrito va resaltada; los toques pasan a la fila.
QWidget* textoFila(const QString& consulta, QWidget* fila, int lineas, const QString& texto) {
    TextoLineas* t = textoResaltadoBusqueda(consulta, fila, std::nullopt, std::nullopt, lineas, texto);
    t->setAttribute(Qt::WA_TransparentForMouseEvents);
    return t;
}

QPushButton* botonAgregar(QWidget* parent) {
    auto* b = new QPushButton(QStringLiteral("Agregar al carrito"), parent);
    b->setObjectName(QStringLiteral("agregarAlCarrito"));
    b->setProperty("tipo", QStringLiteral("texto"));
    // Without focus of its own, clicking the button does not blur the search field, so the panel
    // stays open and several articles can be added in a row.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Las medidas de una fila de frase: las mismas que tenía la fila con su texto y su botón.
struct MedidasFraseSugerida {
    // Shared by the delegate, which paints the row, and by the layer that holds the real button,
    // so that both agree on where the row's content begins and ends.
    static constexpr int kAireIzquierda = 12, kAireDerecha = 8, kAireArriba = 6, kAireAbajo = 6;
};

// Cada frase en hasta dos renglones, la segunda cortada con «…», y lo escrito resaltado
// como en el resto de las búsquedas. Las filas que tienen producto dejan a la derecha el
// lugar del botón. La altura de cada fila sale de cuántos renglones ocupa su frase.
class DelegadoFraseSugerida : public QStyledItemDelegate {
public:
    using M = MedidasFraseSugerida;
    static constexpr int kLadoFrente = 28;
    static constexpr int kMaximoRenglones = 2;

    DelegadoFraseSugerida(const QString& consulta, const ModeloFrasesSugeridas* modelo, QListView* vista)
        : QStyledItemDelegate(vista)
        , consulta_(consulta)
        , modelo_(modelo)
        , vista_(vista) {}

    // Must be called before row heights are measured, since sizeHint and anchoTexto both use these
    // values. One pair serves all rows, which works because the buttons share the same text and
    // style; until it is set, no room is reserved.
    void setReservaBoton(int ancho, int alto) {
        anchoBoton_ = ancho;
        altoBoton_ = alto;
    }

    // The height is the tallest of the front picture, the text and the button, plus 12 of padding
    // and one pixel of divider after the first row. With a line spacing of 20 and no button, a
    // two-line phrase gives 40 + 12 = 52 in row 0 and 53 in later rows, while a one-line phrase
    // gives 28 + 12 = 40 in row 0.
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
        const int ancho = qMax(opcion.rect.width(), vista_->viewport()->width());
        const bool conBoton = indice.data(kRolConProducto).toBool();
        const QString frase = indice.data(Qt::DisplayRole).toString();
        const int renglones = int(trazar(frase, anchoTexto(ancho, conBoton)).size());
        const int texto = qMax(1, renglones) * QFontMetrics(fuente()).lineSpacing();
        const int contenido = qMax(kLadoFrente, conBoton ? qMax(texto, altoBoton_) : texto);
        return {ancho, contenido + M::kAireArriba + M::kAireAbajo + (indice.row() > 0 ? 1 : 0)};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
        const auto& tema = AppTheme::actual();
        p->save();
        QRect fila = opcion.rect;
        if (indice.row() > 0) {
            p->fillRect(QRect(fila.left(), fila.top(), fila.width(), tema.divisor.espacio),
                        tema.divisor.color);
            // Leaves the divider's pixel out of the row, so the content is centred in what
            // remains, matching the extra pixel counted by sizeHint.
            fila.setTop(fila.top() + 1);
        }
        const bool conBoton = indice.data(kRolConProducto).toBool();
        const auto& producto = modelo_->en(indice.row()).producto;
        // Al frente la miniatura del artículo si tiene foto, si no la lupa; al final la flecha
        // que sube el texto al cuadro, si la fila no tiene botón.
        const int lado = kLadoFrente;
        const QRect frente(fila.left() + M::kAireIzquierda, fila.center().y() - lado / 2, lado, lado);
        if (producto && producto->primeraImagenDisponible()) {
            pintarMiniaturaSugerida(*p, frente, *producto, vista_->viewport());
        } else {
            // The box of 28 loses 4 on each side, which leaves exactly the 20 of the icon.
            iconoMaterial(QStringLiteral("search"), tema.colores.onSurfaceVariant, 20)
                .paint(p, frente.adjusted(4, 4, -4, -4));
        }
        if (!conBoton) {
            iconoMaterial(QStringLiteral("north_west"), tema.colores.onSurfaceVariant, 16)
                .paint(p, QRect(fila.right() - M::kAireDerecha - 16, fila.center().y() - 8, 16, 16));
        }
        // QRect::right is the last pixel inside the rectangle, hence the +1. The text starts 12 +
        // 28 + 10 = 50 from the row's left edge, the same offset that anchoTexto subtracts.
        const int izquierda = frente.right() + 1 + 10;
        const int ancho = anchoTexto(fila.width(), conBoton);
        const QString frase = indice.data(Qt::DisplayRole).toString();
        const QStringList renglones = trazar(frase, ancho);
        // The pieces are joined without a separator because the space at a line break stays at the
        // end of the first piece. The result is the phrase as shown, including the ellipsis if it
        // was cut.
        const QString visible = renglones.join(QString());
        // Lo que coincide letra por letra con lo escrito (sin quitar acentos) va en seminegrita;
        // el resto, apagado.
        const QString a = visible.trimmed().toLower();
        const QString b = consulta_.trimmed().toLower();
        // Only a shared beginning counts, ignoring case. Typing "Cami" against "camisa roja" gives
        // 4, while typing "roja" gives 0 even though the word appears later.
        int comun = 0;
        while (comun < a.size() && comun < b.size() && a.at(comun) == b.at(comun))
            ++comun;
        QTextCharFormat fuerte;
        fuerte.setFontWeight(600);
        fuerte.setForeground(tema.colores.onSurface);
        QTextCharFormat apagado;
        apagado.setForeground(tema.colores.onSurfaceVariant);
        const QFont f = fuente();
        const int paso = QFontMetrics(f).lineSpacing();
        int y = fila.top() + (fila.height() - int(renglones.size()) * paso) / 2;
        int inicio = 0;
        p->setRenderHint(QPainter::TextAntialiasing);
        // Keeps long text from running under the button or the arrow; the final restore removes
        // the clip.
        p->setClipRect(QRect(izquierda, fila.top(), qMax(0, ancho), fila.height()));
        // Cada renglón por separado, con su parte del resalte.
        for (const QString& r : renglones) {
            QList<QTextLayout::FormatRange> formatos;
            // Translates the shared length into this line's own positions. With comun at 12 and a
            // first line of 10 characters, the first line is strong throughout and the second gets
            // 12 - 10 = 2 strong characters; a line that starts past the match gets 0.
            const int fuerteAqui = std::clamp(comun - inicio, 0, int(r.size()));
            if (fuerteAqui > 0) formatos.append({0, fuerteAqui, fuerte});
            formatos.append({fuerteAqui, int(r.size()) - fuerteAqui, apagado});
            QTextLayout trazado(r, f);
            trazado.setFormats(formatos);
            trazado.beginLayout();
            QTextLine linea = trazado.createLine();
            // The text was already split by trazar, so a practically unlimited width prevents a
            // second wrap when the semibold part comes out wider than measured.
            if (linea.isValid()) linea.setLineWidth(1e6);
            trazado.endLayout();
            if (linea.isValid()) linea.draw(p, QPointF(izquierda, y));
            y += paso;
            // Moves the offset by the characters consumed, so the next line knows how much of the
            // match is left.
            inicio += int(r.size());
        }
        p->restore();
    }

    // La frase partida en a lo más dos renglones de `ancho`; lo que no cabe en el segundo se
    // corta con «…».
    static QStringList trazar(const QString& frase, int ancho) {
        // With no text or no width there is nothing to measure, so the phrase comes back whole as
        // a single line. Callers therefore get at least one element in every case.
        if (frase.isEmpty() || ancho <= 0) return {frase};
        const QFont f = fuente();
        const QFontMetricsF fm(f);
        QTextLayout medida(frase, f);
        QTextOption opcionTexto;
        // Breaks between words when possible and inside a word otherwise, so a long code without
        // spaces still fits the width.
        opcionTexto.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        medida.setTextOption(opcionTexto);
        QStringList renglones;
        medida.beginLayout();
        for (;;) {
            QTextLine linea = medida.createLine();
            if (!linea.isValid()) break;
            // The width must be set before textLength is read, because this call is what decides
            // where the line breaks.
            linea.setLineWidth(ancho);
            // The last permitted line receives the entire remainder of the phrase, and elidedText
            // adds the ellipsis only if that remainder does not fit. The loop stops here, so text
            // beyond it is never laid out.
            if (int(renglones.size()) == kMaximoRenglones - 1) {
                renglones.append(fm.elidedText(frase.mid(linea.textStart()), Qt::ElideRight, ancho));
                break;
            }
            renglones.append(frase.mid(linea.textStart(), linea.textLength()));
        }
        medida.endLayout();
        return renglones.isEmpty() ? QStringList{frase} : renglones;
    }

private:
    static QFont fuente() { return AppTheme::actual().textos.cuerpoMediano.fuente(); }

    // Width left for the phrase, never negative. A row of 300 without a button gives 300 - 1 - 8 -
    // 50 - 22 = 219: the 22 holds the 16 of the arrow and a gap of 6. With a button, the reserved
    // button width replaces the 22.
    int anchoTexto(int anchoFila, bool conBoton) const {
        const int izquierda = M::kAireIzquierda + kLadoFrente + 10;
        return qMax(0, anchoFila - 1 - M::kAireDerecha - izquierda - (conBoton ? anchoBoton_ : 22));
    }

    QString consulta_;
    const ModeloFrasesSugeridas* modelo_;
    QListView* vista_;
    int anchoBoton_ = 0;
    int altoBoton_ = 0;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Sugerencias

bool SugerenciasBusquedaArticulos::eventFilter(QObject* objeto, QEvent* evento) {
    // Phrases react to the press, not to the click, so the choice is emitted while the field still
    // has the focus. Presses on the viewport are consumed, including other buttons and empty
    // spots, so the list view never handles them itself.
    if (vistaFrases_ && objeto == vistaFrases_->viewport() && evento->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(evento);
        if (e->button() != Qt::LeftButton) return true;
        const QModelIndex indice = vistaFrases_->indexAt(e->position().toPoint());
        if (indice.isValid()) Q_EMIT fraseElegida(modeloFrases_->en(indice.row()).frase);
        return true;
    }
    // A new width can change how many lines a phrase takes, so the total height is measured again.
    if (vistaFrases_ && objeto == vistaFrases_->viewport() && evento->type() == QEvent::Resize)
        ajustarAltoFrases_();
    return QFrame::eventFilter(objeto, evento);
}

// La vista de frases no se desplaza por sí sola: mide lo que suman sus filas al ancho actual.
void SugerenciasBusquedaArticulos::ajustarAltoFrases_() {
    if (!vistaFrases_) return;
    int alto = 0;
    for (int i = 0; i < modeloFrases_->rowCount(); ++i)
        alto += vistaFrases_->sizeHintForRow(i);
    // Setting the height causes another resize, which comes back here through eventFilter.
    // Skipping the call when the sum is unchanged ends that cycle.
    if (vistaFrases_->height() != alto || vistaFrases_->minimumHeight() != alto) vistaFrases_->setFixedHeight(alto);
}

// Builds the content once from s and has no way to refresh it; for new suggestions the search box
// creates another instance. With no suggestions, or no phrases, the constructor leaves before
// creating the list, which is why the other methods test vistaFrases_ first.
SugerenciasBusquedaArticulos::SugerenciasBusquedaArticulos(const SugerenciasBuscador& s, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("sugerenciasBusqueda"));
    setFocusPolicy(Qt::NoFocus);
    auto* lista = new QVBoxLayout(this);
    lista->setContentsMargins(0, 4, 0, 4);
    lista->setSpacing(0);
    if (s.vacias()) return;

    bool primero = true;
    // Puts a divider before each block except the first, so a lone block has none and product plus
    // phrases have exactly one between them.
    auto separar = [&] {
        if (!primero) lista->addWidget(divisor(this));
        primero = false;
    };

    if (s.producto) {
        // The lambdas below run long after the constructor ends, so they capture this copy instead
        // of referring to s.
        const ArticuloListaItem articulo = *s.producto;
        // Unlike the phrases, this row acts on release. Its labels and thumbnail let the mouse
        // through to it, while the add button handles its own clicks, so adding does not also
        // choose the product.
        auto* fila = new FilaPulsable([this, articulo] { Q_EMIT productoElegido(articulo); }, false, this);
        fila->setObjectName(QStringLiteral("filaProductoSugerido"));
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(12, 6, 8, 6);
        h->setSpacing(10);
        auto* miniatura = new MiniaturaArticuloSugerido(articulo, 36, fila);
        h->addWidget(miniatura);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* nombre = textoFila(s.consulta, fila, 2, articulo.nombre.trimmed());
        {
            QFont fn = nombre->font();
            fn.setWeight(QFont::DemiBold);
            nombre->setFont(fn);
        }
        textos->addWidget(nombre);
        if (!articulo.sku.trimmed().isEmpty()) {
            auto* sku = new QLabel(QStringLiteral("SKU: ") + articulo.sku.trimmed(), fila);
            sku->setObjectName(QStringLiteral("skuProductoSugerido"));
            sku->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
            sku->setAttribute(Qt::WA_TransparentForMouseEvents);
            textos->addWidget(sku);
        }
        h->addLayout(textos, 1);
        auto* agregar = botonAgregar(fila);
        connect(agregar, &QPushButton::clicked, this,
                [this, articulo] { Q_EMIT agregarAlCarrito(articulo); });
        h->addWidget(agregar);
        separar();
        lista->addWidget(fila);
    }
    if (s.frases.isEmpty()) {
        lista->addStretch(1);
        return;
    }
    separar();
    modeloFrases_ = new ModeloFrasesSugeridas(this);
    vistaFrases_ = new QListView(this);
    vistaFrases_->setObjectName(QStringLiteral("frasesSugeridas"));
    vistaFrases_->setModel(modeloFrases_);
    auto* delegado = new DelegadoFraseSugerida(s.consulta, modeloFrases_, vistaFrases_);
    vistaFrases_->setItemDelegate(delegado);
    vistaFrases_->setFrameShape(QFrame::NoFrame);
    vistaFrases_->setSelectionMode(QAbstractItemView::NoSelection);
    vistaFrases_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vistaFrases_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vistaFrases_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Phrases take one or two lines, so the view must not assume that the first row's height fits
    // all of them.
    vistaFrases_->setUniformItemSizes(false);
    // Con otro ancho las frases se vuelven a partir en renglones.
    vistaFrases_->setResizeMode(QListView::Adjust);
    vistaFrases_->viewport()->setAutoFillBackground(false);
    vistaFrases_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    vistaFrases_->viewport()->setCursor(Qt::PointingHandCursor);
    // Sin foco propio: la frase se elige al bajar el puntero y el campo conserva el foco
    // hasta entonces.
    vistaFrases_->setFocusPolicy(Qt::NoFocus);
    // The filter supplies both the choice of a phrase and the height adjustment; without it the
    // list would show but not respond.
    vistaFrases_->viewport()->installEventFilter(this);
    QList<FraseSugerida> frases;
    for (const QString& frase : s.frases) {
        FraseSugerida f{frase, std::nullopt};
        // The product is looked up by the exact phrase text, so a key that differs in case or
        // spacing leaves the row without a button.
        if (const auto it = s.productosPorFrase.constFind(frase); it != s.productosPorFrase.constEnd())
            f.producto = *it;
        frases.append(f);
    }
    // The rows must exist before the loop below, since setIndexWidget needs a valid index to
    // attach each button to.
    modeloFrases_->reemplazar(frases);
    // El botón de agregar es el único control real de una fila: vive sobre ella, y lo que
    // no toca el botón sigue hacia la vista.
    for (int i = 0; i < frases.size(); ++i) {
        if (!frases.at(i).producto) continue;
        const ArticuloListaItem articulo = *frases.at(i).producto;
        // Created without a parent because setIndexWidget hands its ownership to the view.
        auto* capa = new QWidget;
        capa->setFocusPolicy(Qt::NoFocus);
        auto* h = new QHBoxLayout(capa);
        // Rows after the first carry a one-pixel divider on top, so the button's upper margin
        // grows from 6 to 7 to stay centred with the painted content.
        h->setContentsMargins(0, MedidasFraseSugerida::kAireArriba + (i > 0 ? 1 : 0),
                              MedidasFraseSugerida::kAireDerecha, MedidasFraseSugerida::kAireAbajo);
        h->addStretch(1);
        auto* agregar = botonAgregar(capa);
        connect(agregar, &QPushButton::clicked, this,
                [this, articulo] { Q_EMIT agregarAlCarrito(articulo); });
        h->addWidget(agregar);
        // Applies the style before sizeHint is read; otherwise the reserved room could be computed
        // from the unstyled button.
        agregar->ensurePolished();
        delegado->setReservaBoton(agregar->sizeHint().width() + h->spacing(), agregar->sizeHint().height());
        vistaFrases_->setIndexWidget(modeloFrases_->index(i), capa);
    }
    // Has to come after the loop, because the heights depend on the button size handed to the
    // delegate there.
    ajustarAltoFrases_();
    lista->addWidget(vistaFrases_);
    lista->addStretch(1);
}

// ---------------------------------------------------------------------------------------
// Opción de incluir la descripción

OpcionIncluirDescripcion::OpcionIncluirDescripcion(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("opcionIncluirDescripcion"));
    setToolTip(QStringLiteral(u"Incluir descripción en la búsqueda. Desactivado por defecto para evitar "
                              u"resultados incorrectos."));
    setCursor(Qt::PointingHandCursor);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    casilla_ = new QCheckBox(this);
    casilla_->setObjectName(QStringLiteral("casillaIncluirDescripcion"));
    casilla_->setFocusPolicy(Qt::NoFocus);
    etiqueta_ = new QLabel(QStringLiteral(u"Incluir descripción"), this);
    h->addWidget(casilla_);
    h->addWidget(etiqueta_);
    // La casilla no cambia sola: muestra lo que diga el dueño.
    connect(casilla_, &QCheckBox::clicked, this, [this] {
        // clicked arrives after the box has already toggled, so the negation recovers the previous
        // value. If it showed false, the click makes it true, actual is false, the mark is put
        // back and cambiada(true) asks the owner for the change. setChecked does not emit clicked,
        // so this does not repeat.
        const bool actual = !casilla_->isChecked();
        casilla_->setChecked(actual);
        Q_EMIT cambiada(!actual);
    });
}

void OpcionIncluirDescripcion::setValor(bool valor) {
    casilla_->setChecked(valor);
}

void OpcionIncluirDescripcion::setAngosta(bool angosta) {
    // Only the label goes away; the checkbox and the tooltip with the explanation remain.
    etiqueta_->setVisible(!angosta);
}

void OpcionIncluirDescripcion::mousePressEvent(QMouseEvent* e) {
    // Handles presses on the label and the gaps, which the checkbox does not receive. It also just
    // requests the opposite value and waits for setValor.
    if (e->button() == Qt::LeftButton) Q_EMIT cambiada(!casilla_->isChecked());
    e->accept();
}

// ---------------------------------------------------------------------------------------
// Cuadro de búsqueda

BuscadorArticulos::BuscadorArticulos(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("buscadorArticulos"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(10, 2, 6, 2);
    h->setSpacing(2);

    auto* lupa = new BotonIcono(QStringLiteral("search"), QString(), QStringLiteral("iconoBuscar"), this);
    lupa->setAttribute(Qt::WA_TransparentForMouseEvents);
    lupa->setFocusPolicy(Qt::NoFocus);
    h->addWidget(lupa);

    campo_ = new QLineEdit(this);
    campo_->setObjectName(QStringLiteral("campoBusqueda"));
    campo_->setFrame(false);
    // The filter is how the box learns that the field gained or lost the focus, which drives the
    // panel and the border.
    campo_->installEventFilter(this);
    EntradaLectorTeclado::marcarTomaCodigos(campo_);
    h->addWidget(campo_, 1);

    botonLimpiar_ = new BotonIcono(QStringLiteral("close"), QStringLiteral(u"Limpiar búsqueda"),
                                   QStringLiteral("limpiarBusqueda"), this);
    botonEscanear_ = new BotonIcono(QStringLiteral("qr_code_scanner"), QStringLiteral(u"Escanear código"),
                                    QStringLiteral("escanearCodigo"), this);
    botonImagen_ = new BotonIcono(QStringLiteral("image_search"), QStringLiteral("Buscar por imagen"),
                                  QStringLiteral("buscarPorImagen"), this);
    for (BotonIcono* b : {botonLimpiar_, botonEscanear_, botonImagen_})
        b->setFocusPolicy(Qt::NoFocus);
    progresoImagen_ = new IndicadorCircular(18, 2, this);
    progresoImagen_->setObjectName(QStringLiteral("progresoBuscarPorImagen"));
    progresoImagen_->hide();
    botonLimpiar_->setVisible(false);
    h->addWidget(botonLimpiar_);
    h->addWidget(botonEscanear_);
    h->addWidget(botonImagen_);
    h->addWidget(progresoImagen_);

    separador_ = new QFrame(this);
    separador_->setProperty("divisor", QStringLiteral("vertical"));
    separador_->setFixedWidth(1);
    h->addWidget(separador_);
    opcion_ = new OpcionIncluirDescripcion(this);
    h->addWidget(opcion_);

    // textChanged also fires when the text is set from code, so the clear button and the owner
    // stay in step with changes that were not typed.
    connect(campo_, &QLineEdit::textChanged, this, [this](const QString& t) {
        botonLimpiar_->setVisible(!t.isEmpty());
        Q_EMIT textoCambiado(t);
    });
    connect(campo_, &QLineEdit::returnPressed, this, [this] { Q_EMIT buscar(campo_->text()); });
    connect(botonLimpiar_, &QToolButton::clicked, this, &BuscadorArticulos::limpiar);
    connect(botonEscanear_, &QToolButton::clicked, this, &BuscadorArticulos::escanear);
    connect(botonImagen_, &QToolButton::clicked, this, &BuscadorArticulos::buscarPorImagen);
    connect(opcion_, &OpcionIncluirDescripcion::cambiada, this,
            &BuscadorArticulos::incluirDescripcionCambiada);

    temporizadorFoco_.setSingleShot(true);
    // Runs when the grace period ends. If the focus came back meanwhile, nothing is closed;
    // otherwise the panel and the focused border go together.
    connect(&temporizadorFoco_, &QTimer::timeout, this, [this] {
        if (!mostrado() || campo_->hasFocus()) return;
        enfocado_ = false;
        quitarPanel();
        update();
    });
    actualizarPista();
    setMinimumHeight(44);
}

BuscadorArticulos::~BuscadorArticulos() {
    temporizadorFoco_.stop();
    // The panel is a child of the window, not of this box, so it would stay on screen if it were
    // not removed here.
    quitarPanel();
}

// The wait before closing is 220 ms in a window up to 767 wide and 120 ms in a wider one.
int BuscadorArticulos::esperaPerdidaFocoMs() const {
    return esAngosta(this) ? 220 : 120;
}

// Completes the round trip of the option: the checkbox asks, the owner decides and calls this. It
// does not emit incluirDescripcionCambiada, so the owner can call it from its own handler without
// a loop.
void BuscadorArticulos::setIncluirDescripcion(bool valor) {
    incluirDescripcion_ = valor;
    opcion_->setValor(valor);
    actualizarPista();
}

void BuscadorArticulos::setBuscandoImagen(bool ocupado) {
    botonImagen_->setEnabled(!ocupado);
    botonImagen_->setVisible(!ocupado);
    progresoImagen_->setVisible(ocupado);
}

void BuscadorArticulos::actualizarPista() {
    campo_->setPlaceholderText(incluirDescripcion_
                                   ? QStringLiteral(u"Buscar por título, SKU, SKU proveedor o descripción")
                                   : QStringLiteral(u"Buscar por título, SKU interno o SKU proveedor"));
}

void BuscadorArticulos::setSugerencias(const SugerenciasBuscador& sugerencias) {
    // Identical suggestions leave an open panel alone, which avoids flicker and keeps its scroll
    // position.
    if (sugerencias == sugerencias_) return;
    sugerencias_ = sugerencias;
    if (enfocado_ && tieneSugerencias())
        sincronizarPanel();
    else
        quitarPanel();
}

void BuscadorArticulos::alCambiarFoco(bool conFoco) {
    // Either change of focus cancels the pending close; a new loss starts the full wait again.
    temporizadorFoco_.stop();
    if (conFoco) {
        if (!mostrado()) return;
        enfocado_ = true;
        sincronizarPanel();
        update();
        return;
    }
    // Un momento de gracia: volver al campo enseguida (o tocar una sugerencia) no cierra nada.
    temporizadorFoco_.start(esperaPerdidaFocoMs());
}

// Conditions are checked now and once more on the next event loop turn, as the focus or the
// suggestions may change in between. If several calls pile up, each deferred one replaces the
// panel using the latest sugerencias_.
void BuscadorArticulos::sincronizarPanel() {
    if (!mostrado() || !enfocado_ || !tieneSugerencias()) {
        quitarPanel();
        return;
    }
    QTimer::singleShot(0, this, [this] {
        if (!mostrado() || !enfocado_ || !tieneSugerencias()) {
            quitarPanel();
            return;
        }
        // crearPanel overwrites panel_ without looking at it, so the previous panel must be gone
        // first.
        quitarPanel();
        crearPanel();
    });
}

// The panel hangs from the top-level window so it can cover the content below the box instead of
// being cut off at its edges. Call it only when panel_ is null.
void BuscadorArticulos::crearPanel() {
    QWidget* ventana = window();
    if (!ventana) return;
    vigilarVentana();
    auto* panel = new QFrame(ventana);
    panel->setObjectName(QStringLiteral("panelSugerencias"));
    panel->setProperty("tarjeta", true);
    panel->setFocusPolicy(Qt::NoFocus);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(1, 1, 1, 1);
    auto* scroll = new QScrollArea(panel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* vista = new SugerenciasBusquedaArticulos(sugerencias_, scroll);
    scroll->setWidget(vista);
    v->addWidget(scroll);
    connect(vista, &SugerenciasBusquedaArticulos::fraseElegida, this, [this](const QString& frase) {
        Q_EMIT fraseElegida(frase);
        // Clearing the focus starts the grace period, whose end closes the panel. Adding to the
        // cart is simply forwarded, so the panel stays open in that case.
        campo_->clearFocus();
    });
    connect(vista, &SugerenciasBusquedaArticulos::productoElegido, this, [this](const ArticuloListaItem& a) {
        Q_EMIT productoElegido(a);
        campo_->clearFocus();
    });
    connect(vista, &SugerenciasBusquedaArticulos::agregarAlCarrito, this,
            &BuscadorArticulos::agregarAlCarrito);
    // Must be assigned before the next two steps: eventFilter ignores outside presses and
    // colocarPanel returns at once while panel_ is null.
    panel_ = panel;
    qApp->installEventFilter(this);
    colocarPanel();
}

void BuscadorArticulos::colocarPanel() {
    if (!panel_) return;
    QWidget* ventana = window();
    if (!isVisible() || width() <= 0 || height() <= 0 || !ventana) {
        // Aún sin medidas: nada esta vez, otra vez tras el fotograma.
        panel_->hide();
        QTimer::singleShot(0, this, [this] {
            if (panel_ && isVisible() && width() > 0) colocarPanel();
        });
        return;
    }
    const QPoint origen = mapTo(ventana, QPoint(0, height() + 2));
    // Takes 38 % of the window's height within limits: 600 gives 228, 300 would give 114 and is
    // raised to 160, and 1000 would give 380 and is lowered to 320.
    const int alto = std::clamp(int(ventana->height() * 0.38), 160, 320);
    panel_->setGeometry(origen.x(), origen.y(), width(), alto);
    panel_->show();
    // Without this, sibling widgets stacked higher in the window could cover the panel.
    panel_->raise();
}

// Closes at once instead of waiting. If the field has the focus, clearing it starts the timer that
// later resets enfocado_. If the focus was already lost, the timer stopped here would have done
// that work, so the second branch does it by hand.
void BuscadorArticulos::cerrarPorInteraccionFuera() {
    temporizadorFoco_.stop();
    quitarPanel();
    if (campo_->hasFocus()) {
        campo_->clearFocus();
    } else if (enfocado_ && mostrado()) {
        enfocado_ = false;
        update();
    }
}

// Can be called repeatedly; without a panel it does nothing. The application filter is removed
// here, so it does not inspect events while nothing is open.
void BuscadorArticulos::quitarPanel() {
    if (!panel_) return;
    qApp->removeEventFilter(this);
    panel_->hide();
    // The deletion is deferred because this can run inside a signal sent by a widget in the panel,
    // for example when choosing a phrase makes the owner replace the suggestions.
    panel_->deleteLater();
    panel_ = nullptr;
}

// Moves the resize filter from the old window to the current one. When the box is itself the
// window, no filter is installed on it, since its own resizeEvent already covers that case.
void BuscadorArticulos::vigilarVentana() {
    QWidget* ventana = window();
    if (ventana == ventanaVigilada_) return;
    if (ventanaVigilada_ && ventanaVigilada_ != this) ventanaVigilada_->removeEventFilter(this);
    ventanaVigilada_ = ventana;
    if (ventana && ventana != this) ventana->installEventFilter(this);
}

void BuscadorArticulos::ajustarAncho() {
    const bool angosta = esAngosta(this);
    separador_->setVisible(!angosta);
    opcion_->setAngosta(angosta);
}

// Serves three sources: the field, the watched window and, while a panel is open, the whole
// application. Apart from the field's branch, which defers to QFrame, it returns false, so events
// reach their target.
bool BuscadorArticulos::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == campo_) {
        if (evento->type() == QEvent::FocusIn) alCambiarFoco(true);
        if (evento->type() == QEvent::FocusOut) alCambiarFoco(false);
        // Leaving here also means that a press on the field never gets to the outside check below,
        // so clicking to move the cursor keeps the panel open.
        return QFrame::eventFilter(objeto, evento);
    }
    if (objeto == ventanaVigilada_ && evento->type() == QEvent::Resize) {
        ajustarAncho();
        // La ventana cambió (tamaño, teclado en pantalla): el panel se vuelve a poner bajo el cuadro.
        if (panel_) QTimer::singleShot(0, this, [this] { colocarPanel(); });
        return false;
    }
    if (!panel_) return false;
    const QEvent::Type t = evento->type();
    // A mouse move counts only with a button held down, so dragging elsewhere closes the panel but
    // passing over other widgets does not.
    const bool presion =
        t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::TouchBegin ||
        (t == QEvent::MouseMove && static_cast<QMouseEvent*>(evento)->buttons() != Qt::NoButton);
    if (!presion || !objeto->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(objeto);
    // Presses in other top-level windows, such as a dialog, do not close the panel.
    if (w->window() != window()) return false;
    if (w == panel_ || panel_->isAncestorOf(w)) return false;
    // Se cierra y el evento sigue hacia lo que se tocó.
    cerrarPorInteraccionFuera();
    return false;
}

void BuscadorArticulos::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& c = AppTheme::actual().colores;
    // The thicker border follows enfocado_, not the field's real focus, so it stays during the
    // grace period instead of blinking.
    const qreal grosor = enfocado_ ? 2.0 : 1.0;
    p.setPen(QPen(enfocado_ ? c.primary : c.outlineVariant, grosor));
    p.setBrush(c.surface);
    // A stroke is centred on its path, so the rectangle shrinks by half the pen width: 1 pixel
    // when focused, 0.5 otherwise. Without it the outer half would be cut off.
    const QRectF r = QRectF(rect()).adjusted(grosor / 2, grosor / 2, -grosor / 2, -grosor / 2);
    p.drawRoundedRect(r, 14, 14);
}

void BuscadorArticulos::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    ajustarAncho();
    if (panel_) colocarPanel();
}

void BuscadorArticulos::hideEvent(QHideEvent* e) {
    // As the panel is not a child of the box, hiding the box would not hide it.
    quitarPanel();
    QFrame::hideEvent(e);
}

void BuscadorArticulos::changeEvent(QEvent* e) {
    QFrame::changeEvent(e);
    if (e->type() == QEvent::ParentChange) {
        // After a change of parent the box may live in another window while the panel still
        // belongs to the old one, so it is removed before the new window is watched.
        quitarPanel();
        vigilarVentana();
    }
}

// ---------------------------------------------------------------------------------------
// Búsqueda de etiquetas

CampoBusquedaChipsEtiquetas::CampoBusquedaChipsEtiquetas(std::function<void(const QString&)> alCambiar,
                                                         QWidget* parent)
    : QWidget(parent)
    , alCambiar_(std::move(alCambiar)) {
    setObjectName(QStringLiteral("campoBusquedaChipsEtiquetas"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    campo_ = new QLineEdit(this);
    campo_->setObjectName(QStringLiteral("campoBuscarEtiqueta"));
    campo_->setPlaceholderText(QStringLiteral(u"Buscar etiqueta…"));
    campo_->setClearButtonEnabled(false);
    auto* lupa =
        new BotonIcono(QStringLiteral("search"), QString(), QStringLiteral("iconoBuscarEtiqueta"), this, 18);
    lupa->setAttribute(Qt::WA_TransparentForMouseEvents);
    botonLimpiar_ = new BotonIcono(QStringLiteral("close"), QStringLiteral(u"Limpiar búsqueda"),
                                   QStringLiteral("limpiarBusquedaEtiqueta"), this, 18);
    botonLimpiar_->setFocusPolicy(Qt::NoFocus);
    botonLimpiar_->hide();
    h->addWidget(lupa);
    h->addWidget(campo_, 1);
    h->addWidget(botonLimpiar_);
    // textEdited reports typing but not changes made from code, so limpiar has to hide the button
    // and notify by itself.
    connect(campo_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (alCambiar_) alCambiar_(t);
        botonLimpiar_->setVisible(!t.isEmpty());
    });
    connect(botonLimpiar_, &QToolButton::clicked, this, &CampoBusquedaChipsEtiquetas::limpiar);
}

void CampoBusquedaChipsEtiquetas::limpiar() {
    // An already empty field sends no notice, so the listener does not filter again for nothing.
    if (campo_->text().isEmpty()) return;
    campo_->clear();
    botonLimpiar_->hide();
    // The notice goes out on the next event loop turn, once the click has been fully handled, and
    // is dropped if this widget is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (alCambiar_) alCambiar_(QString());
    });
}

} // namespace nuvra
