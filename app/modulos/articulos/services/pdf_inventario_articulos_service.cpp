#include "modulos/articulos/services/pdf_inventario_articulos_service.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/pdf/bloque_pdf.h"
#include "core/pdf/imagen_pdf.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/abrir_archivo_guardado.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/json/json.h"
#include "marco/reloj.h"
#include "marco/segundo_plano.h"

#include <QPointer>
#include <algorithm>
#include <array>
#include <stdexcept>

namespace nuvra {

namespace {

constexpr qreal kAnchoHojaInventario = 612;
constexpr qreal kAltoHojaInventario = 792;
constexpr qreal kMargenInventario = 8;
constexpr qreal kAnchoUtilInventario = kAnchoHojaInventario - 2 * kMargenInventario;
constexpr qreal kBordeInventario = 0.8;
constexpr qreal kAnchoFotoInventario = 56;
// Lo que una columna medida por su contenido puede llevarse del ancho: un SKU larguísimo no
// deja sin lugar a las demás (su texto baja de tamaño en vez de partirse).
constexpr qreal kFraccionMaximaColumnaContenido = 0.3;

const QColor kAzulFondoEncabezadoInventario(0xE3, 0xF2, 0xFD);
const QColor kAzulTextoEncabezadoInventario(0x19, 0x76, 0xD2);
const QColor kGrisReglaPieInventario(0x75, 0x75, 0x75);
const QColor kGrisTextoPieInventario(0x42, 0x42, 0x42);

EstiloTramoPdf estiloInventario(qreal tamano, bool negrita = false, QColor color = Qt::black) {
    EstiloTramoPdf e;
    e.tamano = tamano;
    e.negrita = negrita;
    e.color = color;
    return e;
}

// Un texto que nunca se parte: importes, fechas, folios. Si no cabe, la letra baja.
ParrafoPdf unaLineaInventario(Qt::Alignment alineacion = Qt::AlignLeft) {
    ParrafoPdf p;
    p.alineacion = alineacion;
    p.unaLinea = true;
    p.tamanoMinimo = 5;
    return p;
}

const char* const kClavesColumnasInventario[] = {"incluirFoto",         "incluirSku",   "incluirDescripcion",
                                                 "incluirDepartamento", "incluirCosto", "incluirPrecio",
                                                 "incluirStock"};

// Los siete campos en el orden de sus claves.
std::array<bool*, 7> camposColumnas(InventarioPdfColumnasOpciones& o) {
    return {&o.incluirFoto,  &o.incluirSku,    &o.incluirDescripcion, &o.incluirDepartamento,
            &o.incluirCosto, &o.incluirPrecio, &o.incluirStock};
}

BloquePdf encabezadoInventario(const PdfInventarioArticulosService::Empresa& empresa,
                               const std::optional<QImage>& logo, const QDateTime& momento) {
    const BordesPdf bordes = BordesPdf::todos(kBordeInventario, Qt::black);

    OpcionesCajaPdf cajaLogo;
    cajaLogo.ancho = 72;
    cajaLogo.alto = 72;
    cajaLogo.alinear = Qt::AlignCenter;
    const BloquePdf bloqueLogo =
        cajaPdf(logo && !logo->isNull() ? imagenPdf(*logo, {.ancho = 72, .alto = 72}) : BloquePdf(), cajaLogo);

    QList<BloquePdf> lineas{textoPdf(empresa.nombre, estiloInventario(14, true)), espacioVerticalPdf(3)};
    const auto linea = [&lineas](const QString& prefijo, const QString& valor) {
        if (!valor.isEmpty()) lineas << textoPdf(prefijo + valor, estiloInventario(10));
    };
    linea(QString(), empresa.direccion);
    linea(QStringLiteral("Tel: "), empresa.telefono);
    linea(QStringLiteral("email: "), empresa.email);
    linea(QStringLiteral("web: "), empresa.web);

    OpcionesCajaPdf primera;
    primera.relleno = rellenoPdf(6);
    primera.bordes = bordes;
    const BloquePdf celdaEmpresa = flexiblePdf(
        cajaPdf(filaPdf({bloqueLogo, espacioHorizontalPdf(10),
                         flexiblePdf(columnaPdf(lineas, {.cruce = CrucePdf::inicio}))},
                        {.cruce = CrucePdf::inicio, .minima = false}),
                primera),
        42);

    const auto celdaCentrada = [&bordes](const QString& arriba, const QString& abajo) {
        OpcionesCajaPdf op;
        op.relleno = rellenoPdf(4);
        op.bordes = bordes;
        op.alinear = Qt::AlignCenter;
        return cajaPdf(columnaPdf({textoPdf(arriba, estiloInventario(10, true), unaLineaInventario(Qt::AlignHCenter)),
                                   espacioVerticalPdf(4),
                                   textoPdf(abajo, estiloInventario(11, true), unaLineaInventario(Qt::AlignHCenter))},
                                  {.cruce = CrucePdf::centro}),
                       op);
    };
    return filaPdf({celdaEmpresa,
                    flexiblePdf(celdaCentrada(QStringLiteral("INVENTARIO"), QStringLiteral(u"ARTÍCULOS")), 15),
                    flexiblePdf(celdaCentrada(QStringLiteral("FECHA"), formatoFechaDocumentoPdf(momento)), 13)},
                   {.cruce = CrucePdf::estirar, .minima = false});
}

BloquePdf piePaginaInventario(const ContextoPaginaPdf& pagina, const QDateTime& momento) {
    const EstiloTramoPdf estilo = estiloInventario(8, false, kGrisTextoPieInventario);
    OpcionesCajaPdf op;
    op.relleno = QMarginsF(0, 6, 0, 0);
    op.bordes.arriba = {0.6, kGrisReglaPieInventario};
    op.ancho = infinitoPdf;
    return cajaPdf(
        filaPdf({textoPdf(QStringLiteral(u"Fecha de elaboración: ") + formatoFechaDocumentoPdf(momento), estilo,
                          unaLineaInventario()),
                 textoPdf(QStringLiteral(u"Página %1 de %2").arg(pagina.pagina).arg(pagina.paginas), estilo,
                          unaLineaInventario(Qt::AlignRight))},
                {.cruce = CrucePdf::centro, .eje = EjePdf::entreExtremos, .minima = false}),
        op);
}

enum class ColumnaInventario { foto, sku, codigoBarras, descripcion, departamento, costo, precio, stock };

struct DefColumnaInventario {
    ColumnaInventario columna;
    QString titulo;
    Qt::Alignment alineacion = Qt::AlignLeft;
    // Cero: ancho fijo o medido por su contenido.
    qreal peso = 0;
};

QString textoCeldaInventario(ColumnaInventario c, const ArticuloListaItem& a) {
    switch (c) {
    case ColumnaInventario::foto:
        return {};
    case ColumnaInventario::sku:
        return a.sku;
    case ColumnaInventario::codigoBarras:
        return a.codigoBarras.trimmed();
    case ColumnaInventario::descripcion:
        return a.nombre.toUpper();
    case ColumnaInventario::departamento: {
        const QString d = a.nombreDepartamento.value_or(QString()).trimmed();
        return d.isEmpty() ? QStringLiteral("SIN DEPTO") : d;
    }
    case ColumnaInventario::costo:
        return formatoMoneda(a.precioCompra);
    case ColumnaInventario::precio:
        return formatoMoneda(a.precioVenta);
    case ColumnaInventario::stock:
        return formatoCantidadStock(a.stock);
    }
    return {};
}

ParrafoPdf parrafoCeldaInventario(const DefColumnaInventario& c) {
    if (c.columna == ColumnaInventario::descripcion) {
        ParrafoPdf p;
        p.maxLineas = 2;
        return p;
    }
    // Una palabra más ancha que su columna en el departamento se parte sin cortarse; lo demás
    // (códigos, importes, cantidades) va en una línea.
    if (c.columna == ColumnaInventario::departamento) {
        ParrafoPdf p;
        p.tamanoMinimo = 5;
        return p;
    }
    return unaLineaInventario(c.alineacion);
}

BloquePdf celdaHeader(const QString& texto, const DefColumnaInventario& c, qreal ancho, bool ultima) {
    OpcionesCajaPdf op;
    op.relleno = rellenoPdf(4);
    op.ancho = ancho;
    if (!ultima) op.bordes.derecha = {kBordeInventario, Qt::black};
    return cajaPdf(textoPdf(texto, estiloInventario(9, true, kAzulTextoEncabezadoInventario),
                            unaLineaInventario(c.alineacion)),
                   op);
}

// Los anchos por la posición de cada columna presente: fijos, medidos por su contenido (con
// su relleno) y los flexibles con lo que sobra según su peso.
QList<qreal> anchosColumnasInventario(const QList<DefColumnaInventario>& columnas,
                                      const QList<ArticuloListaItem>& articulos, const TemaPdf& tema) {
    ContextoPdf ctx;
    ctx.tema = tema;
    const auto medir = [&ctx](const QString& texto, bool negrita) {
        if (texto.isEmpty()) return qreal(0);
        return textoPdf(texto, estiloInventario(9, negrita), unaLineaInventario())
            .disenar(ctx, LimitesPdf::hasta(infinitoPdf))
            ->tamano.width();
    };
    QList<qreal> anchos;
    qreal usado = 0;
    qreal pesos = 0;
    for (const DefColumnaInventario& c : columnas) {
        qreal ancho = 0;
        if (c.columna == ColumnaInventario::foto) {
            ancho = kAnchoFotoInventario;
        } else if (c.peso <= 0) {
            qreal texto = medir(c.titulo, true);
            for (const ArticuloListaItem& a : articulos)
                texto = std::max(texto, medir(textoCeldaInventario(c.columna, a), false));
            // Un poco de holgura para el redondeo de las métricas.
            ancho = std::min(texto + 8 + 1, kAnchoUtilInventario * kFraccionMaximaColumnaContenido);
        }
        anchos << ancho;
        usado += ancho;
        pesos += c.peso;
    }
    const qreal sobra = std::max<qreal>(0, kAnchoUtilInventario - usado);
    for (qsizetype i = 0; i < columnas.size(); ++i)
        if (columnas[i].peso > 0) anchos[i] = sobra * columnas[i].peso / pesos;
    // Sin columnas flexibles, la última se lleva lo que sobra: la tabla ocupa todo el ancho.
    if (pesos <= 0 && !anchos.isEmpty()) anchos.last() += sobra;
    return anchos;
}

struct TablaInventario {
    BloquePdf titulos;
    QList<BloquePdf> renglones;
};

BloquePdf renglonInventario(const QList<BloquePdf>& celdas, bool conArriba, std::optional<QColor> fondo = {}) {
    OpcionesCajaPdf op;
    const BordePdf b{kBordeInventario, Qt::black};
    op.bordes.izquierda = b;
    op.bordes.derecha = b;
    op.bordes.abajo = b;
    if (conArriba) op.bordes.arriba = b;
    op.fondo = fondo;
    op.ancho = infinitoPdf;
    return cajaPdf(filaPdf(celdas, {.cruce = CrucePdf::estirar}), op);
}

TablaInventario tablaInventario(const QList<ArticuloListaItem>& articulos, const InventarioPdfColumnasOpciones& o,
                                bool conFotos, const QHash<int, QImage>& fotos, const TemaPdf& tema) {
    const bool hayCodigos = o.incluirSku && std::any_of(articulos.begin(), articulos.end(), [](const auto& a) {
                                return !a.codigoBarras.trimmed().isEmpty();
                            });
    QList<DefColumnaInventario> columnas;
    if (conFotos) columnas << DefColumnaInventario{ColumnaInventario::foto, QStringLiteral("FOTO"), Qt::AlignHCenter};
    if (o.incluirSku) columnas << DefColumnaInventario{ColumnaInventario::sku, QStringLiteral("SKU")};
    if (hayCodigos)
        columnas << DefColumnaInventario{ColumnaInventario::codigoBarras, QStringLiteral(u"CÓD. BARRAS")};
    if (o.incluirDescripcion)
        columnas << DefColumnaInventario{ColumnaInventario::descripcion, QStringLiteral(u"DESCRIPCIÓN"),
                                         Qt::AlignLeft, 1.8};
    if (o.incluirDepartamento)
        columnas << DefColumnaInventario{ColumnaInventario::departamento, QStringLiteral("DEPTO"), Qt::AlignLeft, 1.5};
    if (o.incluirCosto)
        columnas << DefColumnaInventario{ColumnaInventario::costo, QStringLiteral("COSTO"), Qt::AlignRight, 1.1};
    if (o.incluirPrecio)
        columnas << DefColumnaInventario{ColumnaInventario::precio, QStringLiteral("PRECIO"), Qt::AlignRight, 1.1};
    if (o.incluirStock)
        columnas << DefColumnaInventario{ColumnaInventario::stock, QStringLiteral("STOCK"), Qt::AlignRight, 0.8};

    TablaInventario t;
    if (columnas.isEmpty()) return t;
    const QList<qreal> anchos = anchosColumnasInventario(columnas, articulos, tema);
    const qsizetype n = columnas.size();

    QList<BloquePdf> titulos;
    for (qsizetype i = 0; i < n; ++i)
        titulos << celdaHeader(columnas[i].titulo, columnas[i], anchos[i], i + 1 == n);
    t.titulos = renglonInventario(titulos, true, kAzulFondoEncabezadoInventario);

    const EstiloTramoPdf estilo = estiloInventario(9);
    t.renglones.reserve(articulos.size());
    for (int fila = 0; fila < articulos.size(); ++fila) {
        const ArticuloListaItem& a = articulos[fila];
        QList<BloquePdf> celdas;
        celdas.reserve(n);
        for (qsizetype i = 0; i < n; ++i) {
            const DefColumnaInventario& c = columnas[i];
            OpcionesCajaPdf op;
            op.ancho = anchos[i];
            if (i + 1 < n) op.bordes.derecha = {kBordeInventario, Qt::black};
            if (c.columna == ColumnaInventario::foto) {
                op.relleno = rellenoPdf(4, 3);
                op.alinear = Qt::AlignCenter;
                const auto f = fotos.constFind(fila);
                celdas << cajaPdf(celdaImagenProductoCuadrada(f == fotos.cend() ? std::nullopt
                                                                                : std::optional<QImage>(*f)),
                                  op);
                continue;
            }
            op.relleno = QMarginsF(4, 3, 4, 3);
            celdas << cajaPdf(textoPdf(textoCeldaInventario(c.columna, a), estilo, parrafoCeldaInventario(c)), op);
        }
        t.renglones << renglonInventario(celdas, false);
    }
    return t;
}

} // namespace

const InventarioPdfColumnasOpciones& InventarioPdfColumnasOpciones::porDefecto() {
    static const InventarioPdfColumnasOpciones todas;
    return todas;
}

Json InventarioPdfColumnasOpciones::toJson() const {
    InventarioPdfColumnasOpciones copia = *this;
    const auto campos = camposColumnas(copia);
    Json j = Json::object();
    for (std::size_t i = 0; i < campos.size(); ++i)
        j[kClavesColumnasInventario[i]] = *campos[i];
    return j;
}

InventarioPdfColumnasOpciones InventarioPdfColumnasOpciones::fromJson(const Json& j) {
    InventarioPdfColumnasOpciones o;
    if (!j.is_object() || j.empty()) return o;
    const auto campos = camposColumnas(o);
    for (std::size_t i = 0; i < campos.size(); ++i) {
        const auto v = j.find(kClavesColumnasInventario[i]);
        *campos[i] = v == j.end() || !v->is_boolean() || v->get<bool>();
    }
    return o;
}

InventarioPdfColumnasOpciones InventarioPdfColumnasOpciones::copyWith(const Cambios& c) const {
    InventarioPdfColumnasOpciones o = *this;
    o.incluirFoto = c.incluirFoto.value_or(o.incluirFoto);
    o.incluirSku = c.incluirSku.value_or(o.incluirSku);
    o.incluirDescripcion = c.incluirDescripcion.value_or(o.incluirDescripcion);
    o.incluirDepartamento = c.incluirDepartamento.value_or(o.incluirDepartamento);
    o.incluirCosto = c.incluirCosto.value_or(o.incluirCosto);
    o.incluirPrecio = c.incluirPrecio.value_or(o.incluirPrecio);
    o.incluirStock = c.incluirStock.value_or(o.incluirStock);
    return o;
}

PdfInventarioArticulosService::PdfInventarioArticulosService(AppSettingsService& settings)
    : settings_(settings) {}

PdfInventarioArticulosService::Empresa PdfInventarioArticulosService::empresa() const {
    Empresa e;
    e.nombre = settings_.empresaNombre.value().trimmed();
    if (e.nombre.isEmpty()) e.nombre = QStringLiteral("Empresa");
    e.direccion = settings_.empresaDireccion.value().trimmed();
    e.telefono = settings_.empresaTelefono.value().trimmed();
    e.email = settings_.empresaEmail.value().trimmed();
    e.web = settings_.empresaWeb.value().trimmed();
    return e;
}

QString PdfInventarioArticulosService::nombreArchivo(const QDate& dia) {
    return QStringLiteral("inventario_") + dia.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".pdf");
}

DocumentoPdf PdfInventarioArticulosService::documento(const QList<ArticuloListaItem>& articulos,
                                                      const InventarioPdfColumnasOpciones& opciones,
                                                      bool conFotos, const QHash<int, QImage>& fotos,
                                                      const Empresa& empresa, const std::optional<QImage>& logo,
                                                      const QDateTime& momento, const TemaPdf& tema) {
    SeccionPdf s;
    s.formato = QSizeF(kAnchoHojaInventario, kAltoHojaInventario);
    s.margenes = QMarginsF(kMargenInventario, kMargenInventario, kMargenInventario, kMargenInventario);
    const BloquePdf encabezado = encabezadoInventario(empresa, logo, momento);
    s.encabezado = [encabezado](const ContextoPaginaPdf&) { return encabezado; };
    s.pie = [momento](const ContextoPaginaPdf& p) { return piePaginaInventario(p, momento); };

    s.cuerpo << espacioVerticalPdf(6)
             << textoPdf(QStringLiteral(u"Total de artículos: ") + QString::number(articulos.size()),
                         estiloInventario(9))
             << espacioVerticalPdf(6);
    TablaInventario t = tablaInventario(articulos, opciones, conFotos, fotos, tema);
    const qsizetype primerRenglon = s.cuerpo.size() + 1;
    if (!t.titulos.vacio()) s.cuerpo << t.titulos;
    s.cuerpo << t.renglones;
    // En una página que sigue la tabla, arriba va otra vez el renglón de títulos.
    const BloquePdf titulos = t.titulos;
    s.continuacion = [titulos, primerRenglon](qsizetype i) {
        return i >= primerRenglon ? titulos : BloquePdf();
    };

    DocumentoPdf d(tema);
    d.agregarSeccion(std::move(s));
    return d;
}

QCoro::Task<QByteArray> PdfInventarioArticulosService::generarPdfBytes(QList<ArticuloListaItem> articulos,
                                                                       InventarioPdfColumnasOpciones opciones) {
    auto cargaTema = temaPdf();
    const TemaPdf tema = co_await std::move(cargaTema);
    auto cargaLogo = cargarLogoEmpresaMemoryImage();
    const std::optional<QImage> logo = co_await std::move(cargaLogo);
    const QDateTime momento = Reloj::actual().ahora().toLocalTime();
    const bool conFotos = settings_.pdfConImagenesProductos.value() && opciones.incluirFoto;
    const Empresa datos = empresa();

    QHash<int, QImage> fotos;
    if (conFotos) {
        for (int i = 0; i < articulos.size(); ++i) {
            const QStringList urls = articulos[i].urlsGaleria();
            if (urls.isEmpty()) continue;
            auto carga = cargarImagenProductoMemoryImage(urls.first());
            const std::optional<QImage> foto = co_await std::move(carga);
            if (foto) fotos.insert(i, *foto);
        }
    }

    // El acomodo (dos pasadas, por "Página n de m") y el pintado, fuera del hilo de la
    // interfaz.
    auto pintar = [articulos = std::move(articulos), opciones, conFotos, fotos = std::move(fotos), datos, logo,
                   momento, tema] {
        return documento(articulos, opciones, conFotos, fotos, datos, logo, momento, tema)
            .generar(QStringLiteral("Inventario"));
    };
    auto trabajo = enSegundoPlano(std::move(pintar));
    co_return co_await std::move(trabajo);
}

QCoro::Task<> PdfInventarioArticulosService::generarYAbrir(QList<ArticuloListaItem> articulos,
                                                           InventarioPdfColumnasOpciones opciones) {
    // El aviso de carga se muestra antes de llamarla: el servicio pudo irse mientras tanto.
    auto tarea = [yo = QPointer<PdfInventarioArticulosService>(this), articulos = std::move(articulos),
                  opciones]() mutable {
        if (!yo) throw std::runtime_error("Servicio del inventario en PDF destruido");
        return yo->generarYAbrirSinOverlay_(std::move(articulos), opciones);
    };
    auto conOverlay = conOverlayCargaSimple(std::move(tarea), QStringLiteral(u"Generando PDF…"));
    co_await std::move(conOverlay);
}

QCoro::Task<> PdfInventarioArticulosService::generarYAbrirSinOverlay_(QList<ArticuloListaItem> articulos,
                                                                     InventarioPdfColumnasOpciones opciones) {
    auto generacion = generarPdfBytes(articulos, opciones);
    const QByteArray bytes = co_await std::move(generacion);
    const QString nombre = nombreArchivo(Reloj::actual().ahora().toLocalTime().date());
    const QString ruta = escribirBytesTemp(bytes, nombre);
    ultimoArchivo_ = ruta;
    auto apertura = abrirArchivoGuardado(ruta, QStringLiteral("application/pdf"));
    co_await std::move(apertura);
}

} // namespace nuvra
