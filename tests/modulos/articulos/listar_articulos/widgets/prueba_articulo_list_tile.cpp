/*
 * Checks how article rows are laid out, labelled, painted and touched. The layout cases set the
 * fields of a tile, call acomodar with a width and read the returned structure, which the helpers
 * flatten into lists of texts and tooltips; no window is shown. Stock states and group texts are
 * checked through free functions. The last two cases go through the delegate instead, feeding it a
 * list model, a style option and hand-built mouse events, and watching which callbacks it fires.
 */
#include "apoyo/prueba.h"
#include "models/etiqueta_articulo.h"
#include "modulos/articulos/listar_articulos/widgets/articulo_list_tile.h"
#include "modulos/articulos/listar_articulos/widgets/lista_articulos_contenido.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStyleOptionViewItem>
#include <QTest>

using namespace nuvra;

namespace {

// Shared base article. The prices 1000 and 500 are the ones behind the $1,160 and $580 expected
// with tax, and the stock of 4 is above zero, so cases that need another state change it on their
// copy.
ArticuloListaItem taladroTile() {
    ArticuloListaItem a;
    a.idArticulo = 3;
    a.nombre = QStringLiteral("Taladro percutor inalámbrico de 20 V con dos baterías y estuche rígido");
    a.sku = QStringLiteral("TAL-20");
    a.skuProveedor = QStringLiteral("PROV-9");
    a.precioVenta = 1000;
    a.precioCompra = 500;
    a.stock = 4;
    return a;
}

EtiquetaArticulo etiquetaTile(const QString& grupo, const QString& nombre) {
    EtiquetaArticulo e;
    e.nombreGrupo = grupo;
    e.nombreEtiqueta = nombre;
    return e;
}

// Takes the badge's text when an element has a badge and its own text otherwise, so stock badges
// and plain lines can be searched in one list.
QStringList textosAcomodo(const AcomodoTileArticulo& a) {
    QStringList r;
    for (const auto& e : a.elementos)
        r << (e.insignia ? e.insignia->texto : e.texto);
    return r;
}

// Keeps the order in which the layout lists its buttons, so comparing the result checks the order
// as well as the wording.
QStringList tooltips(const AcomodoTileArticulo& a) {
    QStringList r;
    for (const auto& b : a.botones)
        r << b.tooltip;
    return r;
}

} // namespace

class PruebaArticuloListTile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // 519 and 520 pin the exact edge between phone and narrow desktop. From 640 on the form stays
    // the same while the title lines keep growing: 2, then 3 at 760 and 4 at 960.
    void formaPorAncho_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("forma");
        QTest::addColumn<int>("lineas");
        QTest::newRow("519 teléfono") << 519 << int(AcomodoTileArticulo::Forma::movil) << 2;
        QTest::newRow("520 escritorio angosto") << 520 << int(AcomodoTileArticulo::Forma::escritorioAngosto) << 2;
        QTest::newRow("640 escritorio") << 640 << int(AcomodoTileArticulo::Forma::escritorio) << 2;
        QTest::newRow("760") << 760 << int(AcomodoTileArticulo::Forma::escritorio) << 3;
        QTest::newRow("960") << 960 << int(AcomodoTileArticulo::Forma::escritorio) << 4;
    }
    void formaPorAncho() {
        QFETCH(int, ancho);
        QFETCH(int, forma);
        QFETCH(int, lineas);
        ArticuloListTile t;
        t.articulo = taladroTile();
        const auto a = t.acomodar(ancho);
        QCOMPARE(int(a.forma), forma);
        QCOMPARE(a.lineasTitulo, lineas);
        // El teléfono ofrece además los compatibles; ninguno muestra SKU en el teléfono.
        if (forma == int(AcomodoTileArticulo::Forma::movil)) {
            QCOMPARE(tooltips(a), (QStringList{u"Ver productos compatibles"_qs, u"Compartir por WhatsApp"_qs,
                                               u"Ingreso rápido de stock"_qs, u"Agregar rápido a carrito"_qs}));
            QVERIFY(!textosAcomodo(a).contains(u"SKU: TAL-20"_qs));
        } else {
            QCOMPARE(tooltips(a), (QStringList{u"Compartir por WhatsApp"_qs, u"Ingreso rápido de stock"_qs,
                                               u"Agregar rápido a carrito"_qs}));
            QVERIFY(textosAcomodo(a).contains(u"SKU: TAL-20"_qs));
        }
        // contains accepts a box only when all of it fits, so a button pushed past the right edge
        // or below a.alto fails at that width.
        for (const auto& b : a.botones)
            QVERIFY(QRect(0, 0, ancho, a.alto).contains(b.caja));
    }

    // Stock below zero is negative and exactly zero is sold out, even with a minimum of 0.
    // Reaching the minimum already counts as low, as 3 against 3 shows, while a minimum of 0
    // leaves 3 as ok.
    void estadoStock_data() {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("minimo");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("texto");
        QTest::newRow("0 con mínimo 0 agotado") << 0.0 << 0.0 << int(ArticulosEstadoStock::agotado) << u"stock: 0"_qs;
        QTest::newRow("3 con mínimo 3 bajo") << 3.0 << 3.0 << int(ArticulosEstadoStock::bajo) << u"stock: 3"_qs;
        QTest::newRow("3 sin mínimo ok") << 3.0 << 0.0 << int(ArticulosEstadoStock::ok) << u"stock: 3"_qs;
        QTest::newRow("-1 negativo") << -1.0 << 0.0 << int(ArticulosEstadoStock::negativo) << u"stock: -1"_qs;
        // Decimals keep just the digits they need: 2.5 gains no trailing zeros, 2.125 is not
        // rounded, and whole amounts show no decimal point.
        QTest::newRow("2.5") << 2.5 << 0.0 << int(ArticulosEstadoStock::ok) << u"stock: 2.5"_qs;
        QTest::newRow("2.125") << 2.125 << 0.0 << int(ArticulosEstadoStock::ok) << u"stock: 2.125"_qs;
    }
    void estadoStock() {
        QFETCH(double, stock);
        QFETCH(double, minimo);
        QFETCH(int, estado);
        QFETCH(QString, texto);
        // The state found here feeds the badge together with the same stock, so one row checks
        // both the choice of state and the text built from it.
        const auto e = estadoStockTile(stock, minimo);
        QCOMPARE(int(e), estado);
        QCOMPARE(articuloStatusBadge(e, stock).texto, texto);
    }

    void serviciosSinEstadoYPrecios() {
        ArticuloListTile t;
        t.articulo = taladroTile();
        t.articulo.esServicio = true;
        // A stock of -5 would give an ordinary article a negative badge, so finding none shows
        // that the service flag wins. 400 covers the phone form and 800 the desktop one.
        t.articulo.stock = -5;
        for (int ancho : {400, 800}) {
            for (const QString& s : textosAcomodo(t.acomodar(ancho)))
                QVERIFY2(!s.startsWith(u"stock:"_qs), qPrintable(s));
        }
        // The compact tile is a separate type with its own acomodar, so the same rule has to be
        // checked there too.
        ArticuloListTileCompacto c;
        c.articulo = t.articulo;
        QVERIFY(textosAcomodo(c.acomodar(360)).filter(u"stock:"_qs).isEmpty());

        // Each price is a pair whose second half is the finished text, label included.
        const auto precios = [](const AcomodoTileArticulo& a) {
            QStringList r;
            for (const auto& p : a.precios)
                r << p.second;
            return r;
        };
        // The cost stays out until ocultarCosto is turned off. The amounts include 16 % tax: 1000
        // × 1.16 = 1160 and 500 × 1.16 = 580.
        QCOMPARE(precios(t.acomodar(800)), QStringList{u"Precio c/IVA: $1,160"_qs});
        t.ocultarCosto = false;
        QCOMPARE(precios(t.acomodar(800)), (QStringList{u"Precio c/IVA: $1,160"_qs, u"Costo c/IVA: $580"_qs}));
    }

    void textoGrupos() {
        ArticuloListaItem a;
        // Group names that differ only in case are merged under the first spelling, so Rojo and
        // Azul share Color. The tag whose group is a single space is dropped, and Color comes
        // before Talla although Talla was added first.
        a.etiquetas = {etiquetaTile(u"Talla"_qs, u"M"_qs), etiquetaTile(u" "_qs, u"Suelta"_qs),
                       etiquetaTile(u"Color"_qs, u"Rojo"_qs), etiquetaTile(u"color"_qs, u"Azul"_qs)};
        QCOMPARE(textoGruposConEtiquetas(a), u"Color (Rojo, Azul) · Talla (M)"_qs);
        // When no tag has a usable group the whole text is empty, with no stray separators or
        // brackets.
        a.etiquetas = {etiquetaTile(u""_qs, u"Sin grupo"_qs)};
        QVERIFY(textoGruposConEtiquetas(a).isEmpty());
    }

    void carritoYClaveProveedor() {
        ArticuloListTileCompacto c;
        c.articulo = taladroTile();
        // 120 is beyond what the compact counter spells out, so it shows 99+, while the wide tile
        // further down writes the full number.
        c.enCarrito = 120;
        c.mostrarClaveProveedor = true;
        const auto compacto = c.acomodar(360);
        QCOMPARE(compacto.textoContadorCarrito, u"99+"_qs);
        QVERIFY(textosAcomodo(compacto).contains(u"CP. PROV-9"_qs));
        QCOMPARE(tooltips(compacto), (QStringList{u"Ver compatibles"_qs, u"Compartir por WhatsApp"_qs,
                                                  u"Ingreso rápido de stock"_qs, u"Agregar al carrito"_qs}));

        ArticuloListTile t;
        t.articulo = taladroTile();
        t.enCarrito = 120;
        t.mostrarClaveProveedor = true;
        t.mejorCoincidencia = true;
        const QStringList textos = textosAcomodo(t.acomodar(800));
        QVERIFY(textos.contains(u"En carrito: 120"_qs));
        QVERIFY(textos.contains(u"Clave proveedor: PROV-9"_qs));
        QVERIFY(textos.contains(u"Mejor coincidencia"_qs));
        // The article still has its supplier key; only the flag changes before the tile is laid
        // out again, so the line must depend on the flag.
        t.mostrarClaveProveedor = false;
        QVERIFY(textosAcomodo(t.acomodar(800)).filter(u"Clave proveedor"_qs).isEmpty());
    }

    // The sign of dx picks the side. 40 is too short to fire and 120 is enough, so the limit lies
    // somewhere between them.
    void deslizarVuelveASuLugar_data() {
        QTest::addColumn<bool>("compacto");
        QTest::addColumn<int>("dx");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("a la derecha agrega") << false << 120 << u"derecha"_qs;
        QTest::newRow("a la izquierda comparte") << false << -120 << u"izquierda"_qs;
        QTest::newRow("corto: es un toque de nada") << false << 40 << u""_qs;
        QTest::newRow("compacto no se desliza") << true << 120 << u""_qs;
    }
    void deslizarVuelveASuLugar() {
        QFETCH(bool, compacto);
        QFETCH(int, dx);
        QFETCH(QString, esperado);
        ModeloListaArticulos modelo;
        modelo.ponerArticulos({taladroTile()});
        DelegadoArticuloListTile delegado;
        delegado.opciones.compacto = compacto;
        QString visto;
        QList<AccionTileArticulo> acciones;
        // visto stays empty unless this callback runs, which is what the rows expecting an empty
        // text rely on.
        delegado.opciones.alDeslizar = [&](const ArticuloListaItem&, bool derecha) {
            visto = derecha ? u"derecha"_qs : u"izquierda"_qs;
        };
        delegado.opciones.alAccion = [&](AccionTileArticulo a, const ArticuloListaItem&) { acciones << a; };
        QStyleOptionViewItem op;
        op.rect = QRect(0, 0, 800, 120);
        const QModelIndex i = modelo.index(0);
        const QPointF inicio(300, 40);
        const QPointF fin = inicio + QPointF(dx, 0);
        QMouseEvent pulsar(QEvent::MouseButtonPress, inicio, inicio, Qt::LeftButton, Qt::LeftButton, {});
        // While dragging, a move event names no button of its own and reports the left one as
        // held, so the last two button arguments differ from those of the press.
        QMouseEvent mover(QEvent::MouseMove, fin, fin, Qt::NoButton, Qt::LeftButton, {});
        QMouseEvent soltar(QEvent::MouseButtonRelease, fin, fin, Qt::LeftButton, Qt::NoButton, {});
        delegado.editorEvent(&pulsar, &modelo, op, i);
        delegado.editorEvent(&mover, &modelo, op, i);
        // Before the release the row follows the pointer one to one: a drag of 120 gives an offset
        // of 120. The row of 40 moves as well, though letting go there fires nothing.
        if (!compacto && std::abs(dx) > 12) QCOMPARE(delegado.desplazamiento(0), dx);
        delegado.editorEvent(&soltar, &modelo, op, i);
        QCOMPARE(visto, esperado);
        // Whether or not the swipe fired, the row must be back at 0 right after the release, and
        // the gesture must not count as a tap on some action.
        QCOMPARE(delegado.desplazamiento(0), 0);
        QVERIFY(acciones.isEmpty());
    }

    // El delegado lee del modelo solo por sus roles: detrás de un modelo intermedio que
    // reordena, cada renglón se mide, se pinta y se toca como el artículo que muestra.
    void detrasDeUnModeloIntermedio_data() {
        QTest::addColumn<bool>("compacto");
        QTest::newRow("tarjeta") << false;
        QTest::newRow("compacto") << true;
    }
    void detrasDeUnModeloIntermedio() {
        QFETCH(bool, compacto);
        ArticuloListaItem otro = taladroTile();
        otro.idArticulo = 8;
        otro.nombre = QStringLiteral("Broca");
        otro.stock = 0;
        ModeloListaArticulos modelo;
        modelo.ponerArticulos({taladroTile(), otro});
        QSortFilterProxyModel intermedio;
        intermedio.setSourceModel(&modelo);
        // Sorting downwards on this role puts the article with id 8 ahead of the one with id 3, so
        // row 0 of the proxy is row 1 of the source. The comparison below confirms it; with equal
        // row numbers the case would prove nothing.
        intermedio.setSortRole(Qt::UserRole);
        intermedio.sort(0, Qt::DescendingOrder);
        const QModelIndex viaIntermedio = intermedio.index(0, 0);
        const QModelIndex directo = modelo.index(1);
        QCOMPARE(intermedio.mapToSource(viaIntermedio), directo);

        DelegadoArticuloListTile delegado;
        delegado.opciones.compacto = compacto;
        QStyleOptionViewItem op;
        op.rect = QRect(0, 0, 800, 160);
        const QSize tam = delegado.sizeHint(op, directo);
        QVERIFY(!tam.isEmpty());
        QCOMPARE(delegado.sizeHint(op, viaIntermedio), tam);
        // A card for the other article must measure differently, which shows that the equal sizes
        // above come from reading the right article. Compact rows are exempt because they may
        // share one height.
        QVERIFY(delegado.sizeHint(op, modelo.index(0)) != tam || compacto);

        // Paints one row at the origin of a white image of the measured size, so that two rows can
        // be compared pixel by pixel.
        const auto pintar = [&](const QModelIndex& i) {
            QImage imagen(tam, QImage::Format_ARGB32);
            imagen.fill(Qt::white);
            QPainter p(&imagen);
            QStyleOptionViewItem o = op;
            o.rect = QRect(QPoint(0, 0), tam);
            delegado.paint(&p, o, i);
            // Painting ends before the image leaves the lambda, since a painter must not stay
            // active on an image that is being handed over or destroyed.
            p.end();
            return imagen;
        };
        const QImage esperada = pintar(directo);
        QImage vacia(tam, QImage::Format_ARGB32);
        vacia.fill(Qt::white);
        // Two blank images would also be equal, so this first proves that the delegate draws
        // something.
        QVERIFY(esperada != vacia);
        QCOMPARE(pintar(viaIntermedio), esperada);

        QList<qint64> tocados;
        delegado.opciones.alAccion = [&](AccionTileArticulo, const ArticuloListaItem& a) { tocados << a.idArticulo; };
        const QPointF punto(400, 10);
        QMouseEvent pulsar(QEvent::MouseButtonPress, punto, punto, Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent soltar(QEvent::MouseButtonRelease, punto, punto, Qt::LeftButton, Qt::NoButton, {});
        // The proxy itself is passed as the model. A delegate that used the proxy's row 0 directly
        // on the source list would report id 3 instead of the expected 8.
        QVERIFY(delegado.editorEvent(&pulsar, &intermedio, op, viaIntermedio));
        QVERIFY(delegado.editorEvent(&soltar, &intermedio, op, viaIntermedio));
        QCOMPARE(tocados, QList<qint64>{8});
    }
};

NUVRA_PRUEBA(PruebaArticuloListTile)
#include "prueba_articulo_list_tile.moc"
