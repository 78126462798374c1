#include "modulos/articulos/listar_articulos/widgets/articulo_list_tile.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/sat/articulo_sat_datos.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/texto_resaltado_busqueda.h"
#include "marco/texto.h"
#include "modulos/articulos/services/carrito_local_models.h"

#include <QFontMetrics>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>

namespace nuvra {

namespace {

const QColor verdeTile(0x2E, 0x7D, 0x32);
const QColor ambarTile700(0xFF, 0xA0, 0x00);
const QColor rojoAcentoTile(0xFF, 0x52, 0x52);
const QColor naranjaProfundoTile(0xFF, 0x57, 0x22);

constexpr int rellenoTile = 12;
constexpr int altoInsigniaTile = 22;
constexpr int separacionInsigniasTile = 6;

QFont fuenteInsigniaTile() {
    QFont f = AppTheme::actual().fuente(RolTexto::cuerpoPequeno);
    f.setPixelSize(11);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont fuenteTituloTile(bool movil, bool compacto) {
    const auto& tema = AppTheme::actual();
    QFont f = tema.fuente(compacto ? RolTexto::cuerpoMediano : (movil ? RolTexto::tituloPequeno : RolTexto::tituloMediano));
    if (movil || compacto) {
        const int base = f.pixelSize() > 0 ? f.pixelSize() : 14;
        f.setPixelSize(std::max(1, base - 1));
    }
    f.setWeight(QFont::Bold);
    return f;
}

QFont fuenteSecundariaTile() {
    return AppTheme::actual().fuente(RolTexto::cuerpoPequeno);
}

int anchoInsignia(const ArticuloHintBadge& b) {
    return 8 + 14 + 4 + QFontMetrics(fuenteInsigniaTile()).horizontalAdvance(b.texto) + 8;
}

// Las líneas que ocupa el texto en ese ancho, hasta `maximo`.
int lineasTextoTile(const QString& texto, const QFont& fuente, int ancho, int maximo) {
    if (texto.isEmpty() || ancho <= 0) return 1;
    QTextLayout capa(texto, fuente);
    capa.beginLayout();
    int n = 0;
    while (n < maximo) {
        QTextLine l = capa.createLine();
        if (!l.isValid()) break;
        l.setLineWidth(ancho);
        ++n;
    }
    capa.endLayout();
    return std::max(1, n);
}

// El texto con lo buscado resaltado en color primario, cortado a `maximo` líneas con "…".
void pintarTextoResaltadoTile(QPainter& p, const QRect& caja, const QString& deFuera, const QString& busqueda,
                              const QFont& fuente, const QColor& color, int maximo) {
    const auto& c = AppTheme::actual().colores;
    const QString texto = textoVisible(deFuera);
    QList<QTextLayout::FormatRange> formatos;
    for (const auto& t : tramosResaltados(busqueda, texto)) {
        QTextLayout::FormatRange r;
        r.start = t.inicio;
        r.length = t.largo;
        r.format.setForeground(c.primary);
        r.format.setFontWeight(QFont::ExtraBold);
        formatos.push_back(r);
    }
    QTextLayout capa(texto, fuente);
    capa.setFormats(formatos);
    capa.beginLayout();
    QList<QTextLine> lineas;
    qreal y = 0;
    while (true) {
        QTextLine l = capa.createLine();
        if (!l.isValid()) break;
        l.setLineWidth(caja.width());
        l.setPosition(QPointF(0, y));
        y += l.height();
        lineas.push_back(l);
        if (lineas.size() > maximo) break;
    }
    capa.endLayout();
    p.save();
    p.setPen(color);
    p.setFont(fuente);
    const bool cortado = lineas.size() > maximo;
    const int visibles = std::min<int>(maximo, lineas.size());
    for (int i = 0; i < visibles; ++i) {
        const QTextLine& l = lineas[i];
        if (cortado && i == visibles - 1) {
            const QString resto = texto.mid(l.textStart());
            const QString cortadoTxt = QFontMetrics(fuente).elidedText(resto, Qt::ElideRight, caja.width());
            p.drawText(QPointF(caja.left(), caja.top() + l.y() + l.ascent()), cortadoTxt);
        } else {
            l.draw(&p, caja.topLeft());
        }
    }
    p.restore();
}

void pintarInsigniaTile(QPainter& p, const QRect& caja, const ArticuloHintBadge& b) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor fondo = b.color;
    fondo.setAlphaF(0.15);
    p.setPen(Qt::NoPen);
    p.setBrush(fondo);
    p.drawRoundedRect(QRectF(caja), caja.height() / 2.0, caja.height() / 2.0);
    iconoMaterial(b.icono, b.color, 14).paint(&p, QRect(caja.left() + 8, caja.center().y() - 6, 14, 14));
    p.setPen(b.color);
    p.setFont(fuenteInsigniaTile());
    p.drawText(caja.adjusted(8 + 14 + 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, b.texto);
    p.restore();
}

void pintarBotonesTile(QPainter& p, const AcomodoTileArticulo& a) {
    const auto& c = AppTheme::actual().colores;
    for (const auto& b : a.botones) {
        const int t = b.tamanoIcono;
        iconoMaterial(b.icono, c.onSurfaceVariant, t)
            .paint(&p, QRect(b.caja.center().x() - t / 2 + 1, b.caja.center().y() - t / 2 + 1, t, t));
    }
    if (a.chevron.isValid())
        iconoMaterial(QStringLiteral("chevron_right"), c.onSurfaceVariant, 24)
            .paint(&p, QRect(a.chevron.center().x() - 11, a.chevron.center().y() - 11, 24, 24));
}

void pintarElementosTile(QPainter& p, const AcomodoTileArticulo& a, const QString& busqueda) {
    const auto& c = AppTheme::actual().colores;
    for (const auto& e : a.elementos) {
        if (e.insignia)
            pintarInsigniaTile(p, e.caja, *e.insignia);
        else
            pintarTextoResaltadoTile(p, e.caja, e.texto, busqueda, fuenteSecundariaTile(), c.onSurfaceVariant, 1);
    }
}

// Acomoda las piezas de izquierda a derecha en renglones dentro de [x0, x0 + ancho).
int acomodarEnRenglonesTile(QList<ElementoTileArticulo>& piezas, int x0, int y0, int ancho) {
    int x = x0;
    int y = y0;
    int altoRenglon = 0;
    for (auto& e : piezas) {
        int w = e.insignia ? anchoInsignia(*e.insignia)
                           : QFontMetrics(fuenteSecundariaTile()).horizontalAdvance(e.texto) + 2;
        w = std::min(w, ancho);
        const int h = e.insignia ? altoInsigniaTile : QFontMetrics(fuenteSecundariaTile()).height();
        if (x > x0 && x + w > x0 + ancho) {
            x = x0;
            y += altoRenglon + separacionInsigniasTile;
            altoRenglon = 0;
        }
        e.caja = QRect(x, y + (altoInsigniaTile - h) / 2, w, h);
        x += w + separacionInsigniasTile;
        altoRenglon = std::max(altoRenglon, altoInsigniaTile);
    }
    return piezas.isEmpty() ? 0 : (y - y0) + altoRenglon;
}

ArticuloHintBadge insigniaMejorCoincidencia() {
    return {QStringLiteral("Mejor coincidencia"), verdeTile, QStringLiteral("auto_awesome")};
}

} // namespace

void pintarFotoArticulo(QPainter& p, const QRect& caja, const ArticuloListaItem& a, const QPixmap& foto,
                        bool fallida, int icono) {
    const auto& c = AppTheme::actual().colores;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(caja), 8, 8);
    p.fillPath(forma, Qt::white);
    const QRect centro(caja.center().x() - icono / 2 + 1, caja.center().y() - icono / 2 + 1, icono, icono);
    if (!a.primeraImagenDisponible()) {
        iconoMaterial(QStringLiteral("inventory_2"), c.onSurfaceVariant, icono).paint(&p, centro);
    } else if (!foto.isNull()) {
        p.setClipPath(forma);
        // Recortada para llenar el cuadro.
        const QSize escalada = foto.size().scaled(caja.size(), Qt::KeepAspectRatioByExpanding);
        const QRect destino(caja.center().x() - escalada.width() / 2 + 1, caja.center().y() - escalada.height() / 2 + 1,
                            escalada.width(), escalada.height());
        p.drawPixmap(destino, foto);
    } else if (fallida) {
        iconoMaterial(QStringLiteral("broken_image"), c.onSurfaceVariant, icono).paint(&p, centro);
    }
    p.restore();
}

bool AccionesTileArticulo::tiene(AccionTileArticulo a) const {
    switch (a) {
    case AccionTileArticulo::tocar: return true;
    case AccionTileArticulo::galeria: return galeria;
    case AccionTileArticulo::compartir: return compartir;
    case AccionTileArticulo::compatibles: return compatibles;
    case AccionTileArticulo::agregar: return agregar;
    case AccionTileArticulo::ingresoRapido: return ingresoRapido;
    }
    return false;
}

ArticulosEstadoStock estadoStockTile(double stock, double stockMinimo) {
    if (stock < 0) return ArticulosEstadoStock::negativo;
    if (stock == 0) return ArticulosEstadoStock::agotado;
    if (stockMinimo > 0 && stock <= stockMinimo) return ArticulosEstadoStock::bajo;
    return ArticulosEstadoStock::ok;
}

ArticuloHintBadge articuloStatusBadge(ArticulosEstadoStock estado, double stock) {
    const QString texto = QStringLiteral("stock: ") + formatoCantidadStock(stock);
    switch (estado) {
    case ArticulosEstadoStock::ok: return {texto, verdeTile, QStringLiteral("check_circle")};
    case ArticulosEstadoStock::bajo: return {texto, ambarTile700, QStringLiteral("warning")};
    case ArticulosEstadoStock::agotado: return {texto, rojoAcentoTile, QStringLiteral("block")};
    case ArticulosEstadoStock::negativo: return {texto, naranjaProfundoTile, QStringLiteral("remove_circle")};
    }
    return {texto, verdeTile, QStringLiteral("check_circle")};
}

QString textoGruposConEtiquetas(const ArticuloListaItem& articulo) {
    QMap<QString, QPair<QString, QStringList>> porGrupo;
    for (const auto& e : articulo.etiquetas) {
        const QString grupo = e.nombreGrupo.value_or(QString()).trimmed();
        const QString nombre = e.nombreEtiqueta.trimmed();
        if (grupo.isEmpty() || nombre.isEmpty()) continue;
        auto& g = porGrupo[grupo.toLower()];
        if (g.first.isEmpty()) g.first = grupo;
        g.second.push_back(nombre);
    }
    QStringList partes;
    for (auto it = porGrupo.cbegin(); it != porGrupo.cend(); ++it)
        partes.push_back(it->first + QStringLiteral(" (") + it->second.join(QStringLiteral(", ")) +
                         QStringLiteral(")"));
    return partes.join(QStringLiteral(u" · "));
}

QString textoCategoriaArticulo(const ArticuloListaItem& articulo) {
    return articulo.nombreCategoriaArticulo.value_or(QString()).trimmed();
}

QString lineaClaveProveedor(const ArticuloListaItem& articulo, bool mostrar, bool compacto) {
    const QString clave = articulo.skuProveedor.trimmed();
    if (!mostrar || clave.isEmpty()) return {};
    return (compacto ? QStringLiteral("CP. ") : QStringLiteral("Clave proveedor: ")) + clave;
}

QColor colorFondoTileArticulo() {
    const auto& tema = AppTheme::actual();
    return tema.oscuro ? QColor(0x1A, 0x1F, 0x26) : tema.colores.surface;
}

AcomodoTileArticulo::Forma ArticuloListTile::formaPara(int ancho) {
    if (ancho < 520) return AcomodoTileArticulo::Forma::movil;
    return ancho < 640 ? AcomodoTileArticulo::Forma::escritorioAngosto : AcomodoTileArticulo::Forma::escritorio;
}

int ArticuloListTile::lineasTituloPara(int ancho) {
    if (ancho < 520) return 2;
    if (ancho >= 960) return 4;
    return ancho >= 760 ? 3 : 2;
}

QString ArticuloListTile::textoPrecio() const {
    return textoPrecioConIva(QStringLiteral("Precio"), articulo.precioVenta);
}

QString ArticuloListTile::textoCosto() const {
    return textoPrecioConIva(QStringLiteral("Costo"), articulo.precioCompra);
}

AcomodoTileArticulo ArticuloListTile::acomodar(int ancho) const {
    AcomodoTileArticulo a;
    a.forma = formaPara(ancho);
    a.lineasTitulo = lineasTituloPara(ancho);
    const bool movil = a.forma == AcomodoTileArticulo::Forma::movil;
    const QFont fTitulo = fuenteTituloTile(movil, false);
    const QFont fPrecio = fuenteSecundariaTile();
    const QFontMetrics mPrecio(fPrecio);
    const std::optional<ArticuloHintBadge> estado =
        articulo.esServicio ? std::nullopt
                            : std::optional(articuloStatusBadge(estadoStockTile(articulo.stock, articulo.stockMinimo),
                                                                articulo.stock));
    QStringList precios{textoPrecio()};
    if (!ocultarCosto) precios.push_back(textoCosto());

    if (!movil) {
        const bool angosto = a.forma == AcomodoTileArticulo::Forma::escritorioAngosto;
        const int lado = 40;
        const int icono = angosto ? 20 : 24;
        a.imagen = QRect(rellenoTile, rellenoTile, 56, 56);
        // De derecha a izquierda: flecha, botones, precios.
        int x = ancho - rellenoTile - 24;
        a.chevron = QRect(x, 0, 24, 0);
        const QList<std::tuple<AccionTileArticulo, QString, QString>> botones{
            {AccionTileArticulo::agregar, QStringLiteral("Agregar rápido a carrito"), QStringLiteral("add_shopping_cart")},
            {AccionTileArticulo::ingresoRapido, QStringLiteral("Ingreso rápido de stock"), QStringLiteral("move_to_inbox")},
            {AccionTileArticulo::compartir, QStringLiteral("Compartir por WhatsApp"), QStringLiteral("send")},
        };
        for (const auto& [accion, tip, ic] : botones) {
            if (!acciones.tiene(accion)) continue;
            x -= lado;
            a.botones.prepend(BotonTileArticulo{QRect(x, 0, lado, lado), accion, tip, ic, icono});
        }
        int anchoPrecios = 88;
        for (const auto& t : precios)
            anchoPrecios = std::max(anchoPrecios, mPrecio.horizontalAdvance(t) + 2);
        x -= 8 + anchoPrecios;
        const int xPrecios = x;
        const int x0 = a.imagen.right() + 1 + rellenoTile;
        const int anchoTexto = std::max(40, xPrecios - rellenoTile - x0);
        const int lineas = lineasTextoTile(articulo.nombre, fTitulo, anchoTexto, a.lineasTitulo);
        const int altoTitulo = lineas * QFontMetrics(fTitulo).lineSpacing();
        a.titulo = QRect(x0, rellenoTile, anchoTexto, altoTitulo);
        // El acomodo de debajo del nombre.
        QList<ElementoTileArticulo> piezas;
        if (!articulo.sku.trimmed().isEmpty()) piezas.push_back({{}, std::nullopt, QStringLiteral("SKU: ") + articulo.sku});
        if (const QString cp = lineaClaveProveedor(articulo, mostrarClaveProveedor, false); !cp.isEmpty())
            piezas.push_back({{}, std::nullopt, cp});
        if (mejorCoincidencia) piezas.push_back({{}, insigniaMejorCoincidencia(), {}});
        if (const auto sat = textoBadgeDatosSat(articulo.claveProdServ, articulo.claveUnidad, std::nullopt, std::nullopt))
            piezas.push_back({{}, ArticuloHintBadge{*sat, AppTheme::actual().colores.tertiary, QStringLiteral("receipt_long")}, {}});
        if (const QString d = articulo.nombreDepartamento.value_or(QString()).trimmed(); !d.isEmpty())
            piezas.push_back({{}, std::nullopt, QStringLiteral("Depto: ") + d});
        if (const QString cat = textoCategoriaArticulo(articulo); !cat.isEmpty())
            piezas.push_back({{}, std::nullopt, QStringLiteral("Categoría: ") + cat});
        if (const QString g = textoGruposConEtiquetas(articulo); !g.isEmpty())
            piezas.push_back({{}, std::nullopt, QStringLiteral("Grupos: ") + g});
        if (estado) piezas.push_back({{}, estado, {}});
        if (enCarrito > 0)
            piezas.push_back({{}, ArticuloHintBadge{QStringLiteral("En carrito: ") + QString::number(enCarrito),
                                                    AppTheme::actual().colores.primary, QStringLiteral("shopping_cart")},
                              {}});
        const int altoPiezas = acomodarEnRenglonesTile(piezas, x0, a.titulo.bottom() + 1 + 6, anchoTexto);
        a.elementos = piezas;
        const int contenido = altoTitulo + (altoPiezas > 0 ? 6 + altoPiezas : 0);
        a.alto = std::max(56, contenido) + 2 * rellenoTile;
        const int yPrecios = (a.alto - int(precios.size()) * mPrecio.height()) / 2;
        for (int i = 0; i < precios.size(); ++i)
            a.precios.push_back({QRect(xPrecios, yPrecios + i * mPrecio.height(), anchoPrecios, mPrecio.height()),
                                 precios[i]});
        for (auto& b : a.botones)
            b.caja.moveTop((a.alto - lado) / 2);
        a.chevron = QRect(a.chevron.left(), (a.alto - 24) / 2, 24, 24);
        a.imagen.moveTop((a.alto - 56) / 2);
        return a;
    }

    // Teléfono: foto de 68 junto a una columna.
    a.imagen = QRect(rellenoTile, rellenoTile, 68, 68);
    const int x0 = a.imagen.right() + 1 + rellenoTile;
    const int anchoTexto = std::max(40, ancho - rellenoTile - x0);
    const int lineas = lineasTextoTile(articulo.nombre, fTitulo, anchoTexto, 2);
    a.titulo = QRect(x0, rellenoTile, anchoTexto, lineas * QFontMetrics(fTitulo).lineSpacing());
    int y = a.titulo.bottom() + 1 + 4;
    int xp = x0;
    for (const auto& t : precios) {
        const int w = mPrecio.horizontalAdvance(t) + 2;
        if (xp > x0 && xp + w > x0 + anchoTexto) {
            xp = x0;
            y += mPrecio.height();
        }
        a.precios.push_back({QRect(xp, y, w, mPrecio.height()), t});
        xp += w + 10;
    }
    y += mPrecio.height() + 6;
    // Botones a la derecha del renglón de insignias.
    const int lado = 36;
    int xb = ancho - rellenoTile;
    const QList<std::tuple<AccionTileArticulo, QString, QString>> botones{
        {AccionTileArticulo::agregar, QStringLiteral("Agregar rápido a carrito"), QStringLiteral("add_shopping_cart")},
        {AccionTileArticulo::ingresoRapido, QStringLiteral("Ingreso rápido de stock"), QStringLiteral("move_to_inbox")},
        {AccionTileArticulo::compartir, QStringLiteral("Compartir por WhatsApp"), QStringLiteral("send")},
        {AccionTileArticulo::compatibles, QStringLiteral("Ver productos compatibles"), QStringLiteral("hub")},
    };
    for (const auto& [accion, tip, ic] : botones) {
        if (!acciones.tiene(accion)) continue;
        xb -= lado;
        a.botones.prepend(BotonTileArticulo{QRect(xb, y, lado, lado), accion, tip, ic, 20});
    }
    QList<ElementoTileArticulo> izquierda;
    if (estado) izquierda.push_back({{}, estado, {}});
    if (enCarrito > 0)
        izquierda.push_back({{}, ArticuloHintBadge{QString::number(enCarrito), AppTheme::actual().colores.primary,
                                                   QStringLiteral("shopping_cart")},
                             {}});
    const int anchoIzq = std::max(40, xb - 6 - x0);
    int altoIzq = acomodarEnRenglonesTile(izquierda, x0, y + (lado - altoInsigniaTile) / 2, anchoIzq);
    a.elementos = izquierda;
    if (const QString cp = lineaClaveProveedor(articulo, mostrarClaveProveedor, true); !cp.isEmpty()) {
        const int yCp = y + std::max(lado, altoIzq) + 2;
        a.elementos.push_back({QRect(x0, yCp, anchoIzq, QFontMetrics(fuenteSecundariaTile()).height()), std::nullopt, cp});
        altoIzq = yCp - y + QFontMetrics(fuenteSecundariaTile()).height();
    }
    y += std::max(lado, altoIzq);
    if (mejorCoincidencia) {
        ElementoTileArticulo e{{}, insigniaMejorCoincidencia(), {}};
        e.caja = QRect(x0, y + 4, anchoInsignia(*e.insignia), altoInsigniaTile);
        a.elementos.push_back(e);
        y += 4 + altoInsigniaTile;
    }
    a.alto = std::max(y, a.imagen.bottom() + 1) + rellenoTile;
    return a;
}

namespace {

void pintarFondoTile(QPainter& p, const QRect& caja) {
    const auto& tema = AppTheme::actual();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tema.colores.outlineVariant, 1));
    p.setBrush(colorFondoTileArticulo());
    p.drawRoundedRect(QRectF(caja).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.restore();
}

} // namespace

void ArticuloListTile::pintar(QPainter& p, const QRect& caja, const QPixmap& foto, bool fotoFallida) const {
    const AcomodoTileArticulo a = acomodar(caja.width());
    const auto& c = AppTheme::actual().colores;
    pintarFondoTile(p, caja);
    p.save();
    p.translate(caja.topLeft());
    pintarFotoArticulo(p, a.imagen, articulo, foto, fotoFallida, 28);
    pintarTextoResaltadoTile(p, a.titulo, articulo.nombre, busqueda,
                             fuenteTituloTile(a.forma == AcomodoTileArticulo::Forma::movil, false), c.onSurface,
                             a.lineasTitulo);
    pintarElementosTile(p, a, busqueda);
    p.setFont(fuenteSecundariaTile());
    for (int i = 0; i < a.precios.size(); ++i) {
        p.setPen(i == 0 ? c.onSurface : c.onSurfaceVariant);
        const bool derecha = a.forma != AcomodoTileArticulo::Forma::movil;
        p.drawText(a.precios[i].first, Qt::AlignVCenter | (derecha ? Qt::AlignRight : Qt::AlignLeft), a.precios[i].second);
    }
    pintarBotonesTile(p, a);
    p.restore();
}

AcomodoTileArticulo ArticuloListTileCompacto::acomodar(int ancho) const {
    AcomodoTileArticulo a;
    a.forma = AcomodoTileArticulo::Forma::compacto;
    a.alto = alto;
    a.lineasTitulo = 1;
    a.imagen = QRect(8, (alto - 48) / 2, 48, 48);
    int x = ancho - 8 - 24;
    a.chevron = QRect(x, (alto - 24) / 2, 24, 24);
    a.textoContadorCarrito = enCarrito >= 1 ? etiquetaBadgeCarrito(enCarrito) : QString();
    if (!a.textoContadorCarrito.isEmpty()) {
        QFont f = fuenteSecundariaTile();
        f.setBold(true);
        const int w = QFontMetrics(f).horizontalAdvance(a.textoContadorCarrito) + 4;
        x -= w;
        a.contadorCarrito = QRect(x, 0, w, alto);
    }
    const QList<std::tuple<AccionTileArticulo, QString, QString>> botones{
        {AccionTileArticulo::agregar, QStringLiteral("Agregar al carrito"), QStringLiteral("add_shopping_cart")},
        {AccionTileArticulo::ingresoRapido, QStringLiteral("Ingreso rápido de stock"), QStringLiteral("move_to_inbox")},
        {AccionTileArticulo::compartir, QStringLiteral("Compartir por WhatsApp"), QStringLiteral("send")},
        {AccionTileArticulo::compatibles, QStringLiteral("Ver compatibles"), QStringLiteral("hub")},
    };
    for (const auto& [accion, tip, ic] : botones) {
        if (!acciones.tiene(accion)) continue;
        x -= 48;
        a.botones.prepend(BotonTileArticulo{QRect(x, (alto - 48) / 2, 48, 48), accion, tip, ic, 20});
    }
    const int x0 = a.imagen.right() + 1 + 10;
    const int anchoTexto = std::max(40, x - 6 - x0);
    const QFont fTitulo = fuenteTituloTile(false, true);
    const int altoTitulo = QFontMetrics(fTitulo).lineSpacing();
    a.titulo = QRect(x0, 8, anchoTexto, altoTitulo);
    QList<ElementoTileArticulo> piezas;
    if (const QString cp = lineaClaveProveedor(articulo, mostrarClaveProveedor, true); !cp.isEmpty())
        piezas.push_back({{}, std::nullopt, cp});
    if (!articulo.esServicio)
        piezas.push_back({{}, articuloStatusBadge(estadoStockTile(articulo.stock, articulo.stockMinimo), articulo.stock), {}});
    acomodarEnRenglonesTile(piezas, x0, a.titulo.bottom() + 3, anchoTexto);
    a.elementos = piezas;
    return a;
}

void ArticuloListTileCompacto::pintar(QPainter& p, const QRect& caja, const QPixmap& foto, bool fotoFallida) const {
    const AcomodoTileArticulo a = acomodar(caja.width());
    const auto& c = AppTheme::actual().colores;
    pintarFondoTile(p, caja);
    p.save();
    p.translate(caja.topLeft());
    pintarFotoArticulo(p, a.imagen, articulo, foto, fotoFallida, 24);
    pintarTextoResaltadoTile(p, a.titulo, articulo.nombre, busqueda, fuenteTituloTile(false, true), c.onSurface, 1);
    pintarElementosTile(p, a, busqueda);
    if (a.contadorCarrito.isValid()) {
        QFont f = fuenteSecundariaTile();
        f.setBold(true);
        p.setFont(f);
        p.setPen(c.primary);
        p.drawText(a.contadorCarrito, Qt::AlignCenter, a.textoContadorCarrito);
    }
    pintarBotonesTile(p, a);
    p.restore();
}

} // namespace nuvra
