#include "modulos/ventas/cobranza/cinta/cobranza_cinta_captura_imagen.h"

#include "core/formato/formato_moneda.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/platform/plataforma_archivos.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/lanzar.h"
#include "marco/plataforma/portapapeles_imagen.h"
#include "marco/segundo_plano.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/monto_cinta_alineado.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace nuvra {

namespace {

using PiezaImagenCinta = CintaImagenContenido::Pieza;
using TipoPiezaImagenCinta = CintaImagenContenido::Pieza::Tipo;

constexpr qreal kDprImagenCinta = 2.5;
constexpr int kMargenImagenCinta = 12;
constexpr int kSangriaImagenCinta = 20;
constexpr int kMaxConceptoImagenCinta = 42;
const QColor kAzulDescuentoImagenCinta{0x15, 0x65, 0xC0};
const QColor kGrisSeparadorImagenCinta{0x9E, 0x9E, 0x9E};

QFont fuenteImagenCinta(qreal tamano, int peso, bool italica = false) {
    EstiloTexto e;
    e.tamano = tamano;
    e.peso = peso;
    QFont f = e.fuente();
    f.setItalic(italica);
    return f;
}

EstiloTexto estiloMontoImagenCinta(bool negrita, const QColor& color) {
    EstiloTexto e;
    e.tamano = negrita ? 13.0 : 12.0;
    e.peso = negrita ? 900 : 700;
    e.altoLinea = 1.1;
    e.color = color;
    return e;
}

QFont fuenteEtiquetaImagenCinta(bool negrita) {
    return fuenteImagenCinta(12, negrita ? 800 : 400);
}

QColor tenueImagenCinta() {
    const auto& c = AppTheme::actual().colores;
    return c.onSurfaceVariant.isValid() ? c.onSurfaceVariant : c.onSurface;
}

QString unaLineaImagenCinta(QString texto) {
    texto.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    texto.replace(u'\n', u' ');
    texto.replace(u'\r', u' ');
    return texto;
}

QString conceptoParaImagenCinta(const QString& texto, bool truncar) {
    QString t = unaLineaImagenCinta(texto).trimmed();
    if (truncar && t.size() > kMaxConceptoImagenCinta) {
        t = t.left(kMaxConceptoImagenCinta);
        while (!t.isEmpty() && t.back().isSpace())
            t.chop(1);
        t += QStringLiteral("...");
    }
    return t;
}

bool esEtiquetaTotalesImagenCinta(const QString& texto) {
    const QString t = texto.trimmed().toUpper();
    return t == u"SUBTOTAL" || t == u"IVA" || t == u"TOTAL" || t == u"DESCUENTO" || t == u"SALDO" ||
           t.startsWith(QStringLiteral("ABONOS"));
}

struct OpcionesFilaImagenCinta {
    std::optional<QColor> color{};
    bool lineaSuperior = false;
    bool subrayar = false;
    bool truncarProducto = false;
};

PiezaImagenCinta filaMontoImagenCinta(const QString& etiqueta, bool negrita, double monto,
                                      const OpcionesFilaImagenCinta& op = {}) {
    PiezaImagenCinta p;
    p.tipo = TipoPiezaImagenCinta::monto;
    p.texto = conceptoParaImagenCinta(etiqueta, op.truncarProducto);
    p.monto = monto;
    p.negrita = negrita;
    p.lineaSuperior = op.lineaSuperior;
    p.subrayar = op.subrayar;
    p.color = op.color;
    return p;
}

PiezaImagenCinta piezaTextoImagenCinta(TipoPiezaImagenCinta tipo, const QString& texto, bool negrita = false) {
    PiezaImagenCinta p;
    p.tipo = tipo;
    p.texto = texto;
    p.negrita = negrita;
    return p;
}

PiezaImagenCinta filaRenglonImagenCinta(const RenglonVentaCinta& r) {
    if (r.esNota) return piezaTextoImagenCinta(TipoPiezaImagenCinta::nota, unaLineaImagenCinta(r.texto), r.destacado);
    return filaMontoImagenCinta(r.texto, r.destacado, r.monto,
                                {.lineaSuperior = r.lineaSuperior,
                                 .subrayar = r.subrayar,
                                 .truncarProducto = !(r.destacado || esEtiquetaTotalesImagenCinta(r.texto))});
}

QList<PiezaImagenCinta> piezasImagenCinta(const CobranzaCintaController& c) {
    const QColor error = AppTheme::actual().colores.error;
    QList<PiezaImagenCinta> r;
    const QString nombre = c.nombreCliente.value().trimmed();
    PiezaImagenCinta cabecera = piezaTextoImagenCinta(TipoPiezaImagenCinta::encabezado,
                                                      nombre.isEmpty() ? QStringLiteral("Cliente") : nombre, true);
    cabecera.textoDerecho = formatoMoneda(c.totalCliente());
    r << cabecera << piezaTextoImagenCinta(TipoPiezaImagenCinta::espacio, {});

    if (c.viendoResumen()) {
        const QList<SeccionResumenCinta> secciones = c.seccionesResumen();
        for (qsizetype i = 0; i < secciones.size(); ++i) {
            const SeccionResumenCinta& s = secciones.at(i);
            r << piezaTextoImagenCinta(TipoPiezaImagenCinta::titulo, s.titulo);
            for (const auto& renglon : s.renglones)
                r << filaRenglonImagenCinta(renglon);
            if (!s.titulo.trimmed().toLower().startsWith(QStringLiteral("venta"))) {
                if (s.aplicaIva) {
                    r << filaMontoImagenCinta(QStringLiteral("Subtotal"), true, s.subtotal.value_or(s.monto - s.ivaMonto))
                      << filaMontoImagenCinta(QStringLiteral("IVA 16%"), false, s.ivaMonto)
                      << filaMontoImagenCinta(QStringLiteral("Total ") + s.titulo, true, s.monto,
                                              {.lineaSuperior = true});
                } else {
                    r << filaMontoImagenCinta(QStringLiteral("Subtotal ") + s.titulo, true, s.monto);
                }
            }
            if (i + 1 < secciones.size()) r << piezaTextoImagenCinta(TipoPiezaImagenCinta::separador, QStringLiteral("-------"));
        }
        r << piezaTextoImagenCinta(TipoPiezaImagenCinta::espacio, {})
          << piezaTextoImagenCinta(TipoPiezaImagenCinta::etiqueta, QStringLiteral(u"Cómo va la cuenta"));
        const DesgloseCuentaCliente desglose = c.desgloseCuenta();
        const QList<SeccionResumenCinta> cuentas = c.seccionesCuentas();
        for (qsizetype i = 0; i < cuentas.size(); ++i)
            r << filaMontoImagenCinta(cuentas.at(i).titulo, false, cuentas.at(i).monto,
                                      {.subrayar = desglose.tieneDescuentos() && i + 1 == cuentas.size()});
        if (desglose.tieneDescuentos()) {
            r << filaMontoImagenCinta(QStringLiteral("Subtotal"), false, desglose.subtotal);
            for (const auto& s : c.seccionesDescuentos())
                r << filaMontoImagenCinta(s.titulo, true, s.monto, {.color = kAzulDescuentoImagenCinta});
        }
        r << filaMontoImagenCinta(QStringLiteral("Total"), true, c.totalCliente(),
                                  {.color = error, .lineaSuperior = true});
    } else if (const auto venta = c.ventaActiva()) {
        r << piezaTextoImagenCinta(TipoPiezaImagenCinta::titulo, chipDeVentaCinta(*venta));
        for (const auto& renglon : c.renglonesVentaActiva())
            r << filaRenglonImagenCinta(renglon);
    } else {
        const QString grupo = c.grupoActivo.value().trimmed();
        r << piezaTextoImagenCinta(TipoPiezaImagenCinta::titulo, grupo.isEmpty() ? QStringLiteral("Grupo") : grupo);
        const QList<CintaCxcMovimiento> lineas = c.movimientosGrupo();
        for (qsizetype i = 0; i < lineas.size(); ++i)
            r << filaMontoImagenCinta(conceptoVisibleCinta(lineas.at(i).concepto, lineas.at(i).textoCaptura), false,
                                      lineas.at(i).monto,
                                      {.subrayar = i + 1 == lineas.size(), .truncarProducto = true});
        r << filaMontoImagenCinta(QStringLiteral("SUBTOTAL"), false, c.subtotalGrupo());
        const bool iva = c.aplicaIva.value();
        if (iva) r << filaMontoImagenCinta(QStringLiteral("IVA 16%"), false, c.ivaCuentaVisible());
        r << filaMontoImagenCinta(QStringLiteral("Total"), true, iva ? c.totalConIvaVisible() : c.totalCliente(),
                                  {.color = error, .lineaSuperior = true});
    }
    return r;
}

QFont fuentePiezaImagenCinta(const PiezaImagenCinta& p) {
    switch (p.tipo) {
    case TipoPiezaImagenCinta::encabezado:
        return fuenteImagenCinta(14, 800);
    case TipoPiezaImagenCinta::titulo:
        return fuenteImagenCinta(12, 800);
    case TipoPiezaImagenCinta::etiqueta:
        return fuenteImagenCinta(11, 700);
    case TipoPiezaImagenCinta::nota:
        return fuenteImagenCinta(11, p.negrita ? 800 : 400, true);
    case TipoPiezaImagenCinta::separador:
    case TipoPiezaImagenCinta::espacio:
        return fuenteImagenCinta(11, 400);
    case TipoPiezaImagenCinta::monto:
        break;
    }
    return fuenteEtiquetaImagenCinta(p.negrita);
}

int altoPiezaImagenCinta(const PiezaImagenCinta& p) {
    if (p.tipo == TipoPiezaImagenCinta::espacio) return 10;
    const QFontMetricsF fm(fuentePiezaImagenCinta(p));
    if (p.tipo == TipoPiezaImagenCinta::monto) {
        const QFontMetricsF fmMonto(fuenteMontoCinta(estiloMontoImagenCinta(p.negrita, {})));
        return static_cast<int>(std::ceil(std::max(fmMonto.height() * 1.1, fm.height() * 1.15))) + 2;
    }
    const int base = static_cast<int>(std::ceil(fm.height() * 1.2));
    return p.tipo == TipoPiezaImagenCinta::titulo ? base + 6 : base;
}

// Como en la pantalla de la cinta, la columna de montos toma el ancho del más ancho: un
// millón no se recorta y los puntos decimales siguen uno bajo otro.
int anchoMontosImagenCinta(const QList<PiezaImagenCinta>& piezas) {
    int ancho = MontoCintaAlineado::ancho;
    for (const auto& p : piezas)
        if (p.tipo == TipoPiezaImagenCinta::monto)
            ancho = std::max(ancho, anchoCeldaMontoCinta(partesMontoCinta(p.monto), estiloMontoImagenCinta(p.negrita, {})));
    return ancho;
}

int anchoPiezaImagenCinta(const PiezaImagenCinta& p, int anchoMonto) {
    const QFontMetricsF fm(fuentePiezaImagenCinta(p));
    const auto ancho = [&fm](const QString& t) { return static_cast<int>(std::ceil(fm.horizontalAdvance(t))); };
    switch (p.tipo) {
    case TipoPiezaImagenCinta::encabezado:
        return ancho(p.texto) + 16 + ancho(p.textoDerecho);
    case TipoPiezaImagenCinta::monto:
        return kSangriaImagenCinta + anchoMonto + 8 + ancho(p.texto);
    case TipoPiezaImagenCinta::nota:
        return kSangriaImagenCinta + 4 + ancho(p.texto);
    case TipoPiezaImagenCinta::espacio:
        return 0;
    default:
        return ancho(p.texto);
    }
}

} // namespace

CintaImagenContenido::CintaImagenContenido(const CobranzaCintaController& c, QWidget* parent)
    : QWidget(parent)
    , piezas_(piezasImagenCinta(c))
    , anchoMonto_(anchoMontosImagenCinta(piezas_)) {
    setObjectName(QStringLiteral("cintaImagenContenido"));
    resize(sizeHint());
}

QStringList CintaImagenContenido::textos() const {
    QStringList r;
    for (const auto& p : piezas_)
        if (p.tipo != Pieza::Tipo::espacio) r << p.texto;
    return r;
}

QSize CintaImagenContenido::sizeHint() const {
    int ancho = 0;
    int alto = 0;
    for (const auto& p : piezas_) {
        ancho = std::max(ancho, anchoPiezaImagenCinta(p, anchoMonto_));
        alto += altoPiezaImagenCinta(p);
    }
    return {std::max(anchoMinimo, ancho + 2 * kMargenImagenCinta), alto + 2 * kMargenImagenCinta};
}

void CintaImagenContenido::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const auto& colores = AppTheme::actual().colores;
    p.fillRect(rect(), colores.surface);
    const int izquierda = kMargenImagenCinta;
    const int derecha = width() - kMargenImagenCinta;
    int y = kMargenImagenCinta;
    for (const auto& pieza : piezas_) {
        const int alto = altoPiezaImagenCinta(pieza);
        const QRect fila(izquierda, y, derecha - izquierda, alto);
        p.setFont(fuentePiezaImagenCinta(pieza));
        switch (pieza.tipo) {
        case Pieza::Tipo::encabezado: {
            p.setPen(colores.onSurface);
            p.drawText(fila, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pieza.texto);
            const int anchoNombre = static_cast<int>(std::ceil(QFontMetricsF(p.font()).horizontalAdvance(pieza.texto)));
            p.setPen(colores.error);
            p.drawText(fila.adjusted(anchoNombre + 16, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       pieza.textoDerecho);
            break;
        }
        case Pieza::Tipo::titulo:
            p.setPen(colores.onSurface);
            p.drawText(fila.adjusted(0, 6, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pieza.texto);
            break;
        case Pieza::Tipo::etiqueta:
            p.setPen(tenueImagenCinta());
            p.drawText(fila, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pieza.texto);
            break;
        case Pieza::Tipo::nota:
            p.setPen(tenueImagenCinta());
            p.drawText(fila.adjusted(kSangriaImagenCinta + 4, 0, 0, 0),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pieza.texto);
            break;
        case Pieza::Tipo::separador:
            p.setPen(kGrisSeparadorImagenCinta);
            p.drawText(fila, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, pieza.texto);
            break;
        case Pieza::Tipo::espacio:
            break;
        case Pieza::Tipo::monto: {
            const QColor color = pieza.color.value_or(colores.onSurface);
            const QRectF celda(izquierda + kSangriaImagenCinta, y + 1, anchoMonto_, alto - 2);
            pintarMontoCinta(p, celda, partesMontoCinta(pieza.monto), estiloMontoImagenCinta(pieza.negrita, color),
                             {.subrayar = pieza.subrayar, .lineaSuperior = pieza.lineaSuperior, .color = color});
            p.setFont(fuenteEtiquetaImagenCinta(pieza.negrita));
            p.setPen(pieza.negrita ? color : tenueImagenCinta());
            p.drawText(QRect(static_cast<int>(celda.right()) + 8, y, derecha, alto),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pieza.texto);
            break;
        }
        }
        y += alto;
    }
}

QCoro::Task<std::optional<QByteArray>> capturarCintaPng(QWidget* contexto, const CobranzaCintaController& c) {
    if (!contexto) co_return std::nullopt;
    // Se dibuja sin mostrarse: nunca aparece en la ventana.
    CintaImagenContenido vista(c);
    vista.setAttribute(Qt::WA_DontShowOnScreen);
    vista.ensurePolished();
    const QSize logico = vista.sizeHint();
    vista.resize(logico);
    // Opaca (el fondo es el del tema): el PNG lleva tres canales en lugar de cuatro.
    QImage imagen(QSize(static_cast<int>(std::ceil(logico.width() * kDprImagenCinta)),
                        static_cast<int>(std::ceil(logico.height() * kDprImagenCinta))),
                  QImage::Format_RGB32);
    imagen.setDevicePixelRatio(kDprImagenCinta);
    imagen.fill(AppTheme::actual().colores.surface);
    vista.render(&imagen);
    // Codificar una cinta larga tarda cerca de un segundo: fuera del hilo de la ventana.
    auto codificar = enSegundoPlano([imagen]() -> QByteArray {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!imagen.save(&buffer, "PNG")) return {};
        return png;
    });
    const QByteArray png = co_await std::move(codificar);
    if (png.isEmpty()) co_return std::nullopt;
    co_return png;
}

QCoro::Task<> copiarImagenCintaAlPortapapeles(QWidget* contexto, const CobranzaCintaController& c) {
    const QString titulo = QStringLiteral("Cinta");
    QPointer<QWidget> ctx(contexto);
    QPointer<const CobranzaCintaController> ctrl(&c);
    ControlDialogoProgreso progreso;
    bool fallo = false;
    try {
        ControlDialogoProgreso::OpcionesMostrar op;
        op.mostrarCancelar = false;
        op.context = contexto;
        auto apertura = progreso.mostrar(QString(), op);
        co_await std::move(apertura);
        std::optional<QByteArray> png;
        if (ctrl) {
            auto captura = capturarCintaPng(ctx.data(), *ctrl);
            png = co_await std::move(captura);
        }
        if (progreso.estaAbierto()) {
            auto cierre = progreso.cerrar();
            co_await std::move(cierre);
        }
        if (!ctrl || !png || png->isEmpty()) {
            AppSnackbar::banner(titulo, QStringLiteral("No se pudo generar la imagen"));
            co_return;
        }
        if (PortapapelesImagen::actual().ponerPng(*png)) {
            AppSnackbar::banner(titulo, QStringLiteral("Imagen copiada al portapapeles"));
            co_return;
        }
        // El portapapeles no toma imágenes: la hoja de compartir con el PNG.
        const QString nombre =
            QStringLiteral("cinta_%1_%2.png").arg(ctrl->idCliente).arg(QDateTime::currentMSecsSinceEpoch());
        const QString asunto = QStringLiteral("Cinta ") + ctrl->nombreCliente.value();
        const QString ruta = escribirBytesTemp(*png, nombre);
        QList<ArchivoCompartir> archivos{ArchivoCompartir{ruta, QStringLiteral("image/png")}};
        auto compartir = PlataformaArchivos::actual().compartir(archivos, QString(), asunto);
        co_await std::move(compartir);
        AppSnackbar::banner(titulo, QStringLiteral("Imagen lista para compartir"));
    } catch (...) {
        fallo = true;
    }
    if (!fallo) co_return;
    if (progreso.estaAbierto()) {
        auto cierre = progreso.cerrar();
        co_await std::move(cierre);
    }
    AppSnackbar::banner(titulo, QStringLiteral("No se pudo capturar la imagen"));
}

QList<QToolButton*> crearAccionesCompartirCinta(CobranzaCintaController& c, QWidget* pantalla) {
    const QString origen = QStringLiteral("Cinta");
    QPointer<CobranzaCintaController> ctrl(&c);
    QPointer<QWidget> contexto(pantalla);
    auto* texto = new BotonIcono(QStringLiteral("content_copy"), QStringLiteral("Copiar texto"),
                                 QStringLiteral("copiarTextoCinta"), pantalla);
    QObject::connect(texto, &QToolButton::clicked, texto, [ctrl, origen] {
        if (ctrl) lanzar(ctrl->copiarCinta(), origen);
    });
    auto* imagen = new BotonIcono(QStringLiteral("image"), QStringLiteral("Copiar imagen al portapapeles"),
                                  QStringLiteral("copiarImagenCinta"), pantalla);
    QObject::connect(imagen, &QToolButton::clicked, imagen, [ctrl, contexto, origen] {
        if (ctrl) lanzar(copiarImagenCintaAlPortapapeles(contexto.data(), *ctrl), origen);
    });
    auto* whatsapp = new BotonIcono(QStringLiteral("chat"), QStringLiteral("Compartir por WhatsApp"),
                                    QStringLiteral("compartirWhatsAppCinta"), pantalla);
    QObject::connect(whatsapp, &QToolButton::clicked, whatsapp, [ctrl, origen] {
        if (ctrl) lanzar(ctrl->compartirCintaWhatsApp(), origen);
    });
    return {texto, imagen, whatsapp};
}

} // namespace nuvra
