#include "models/articulo_lista_item.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_decimal.h"
#include "marco/entero_acotado.h"
#include "marco/textos_compartidos.h"
#include "models/lectores_modelo.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>

namespace nuvra {

namespace {

// Cada campo se lee por su tipo (json::porTipo): un precio "caro", un nombre que es un objeto o
// un id 1.5 hacen inválido al artículo entero, que quien lee la lista omite y cuenta, en lugar
// de mostrarlo a $0 con el JSON del objeto como nombre.

// "S", "si", "1", "true" y "y" son sí; cualquier otro texto (el "sí" acentuado incluido) es no.
bool aBool(const Json& j, std::string_view clave) {
    return json::porTipo::bandera(j, clave, {u"1", u"true", u"s", u"y", u"si"}).value_or(false);
}

std::optional<qint64> aIdRecurso(const Json& j, std::string_view clave) {
    return json::porTipo::entero(j, clave);
}

double aDecimal(const Json& j, std::string_view clave) {
    return json::porTipo::numero(j, clave).value_or(0.0);
}

// Las existencias pueden llegar con comas de miles ("1,250").
double aCantidad(const Json& j, std::string_view clave) {
    return json::porTipo::numero(j, clave, true).value_or(0.0);
}

QString aTexto(const Json& j, std::string_view clave) {
    return json::porTipo::texto(j, clave).value_or(QString());
}

// La primera de las dos claves que trae valor; la segunda si ninguna.
std::string_view primeraClave(const Json& j, std::string_view a, std::string_view b) {
    return modelo::valor(j, a) ? a : b;
}

QString resolverCategoria(const QString& nombre) {
    const QString n = nombre.toLower();
    for (const char* s : {"laptop", "monitor", "ssd", "comput"}) {
        if (n.contains(QLatin1String(s))) return QStringLiteral("Computo");
    }
    for (const char* s : {"movil", "cel", "phone"}) {
        if (n.contains(QLatin1String(s))) return QStringLiteral("Moviles");
    }
    return QStringLiteral("Accesorios");
}

std::optional<QDateTime> aDateTime(const Json& j, std::string_view clave) {
    const QString t = aTexto(j, clave).trimmed();
    if (t.isEmpty()) return std::nullopt;
    return modelo::fechaHoraDeTexto(t);
}

QString recortadoO(const Json& j, std::string_view clave, const QString& siVacio) {
    const QString t = aTexto(j, clave).trimmed();
    return t.isEmpty() ? siVacio : t;
}

// Un catálogo se lee artículo por artículo en el mismo hilo: lo que se repite entre ellos
// (unidad, claves SAT, departamento, etiquetas) se guarda una vez por hilo. Cada clase de
// dato tiene lo suyo: una ubicación distinta en cada artículo no deja sin lugar a las claves.
enum class Repetido { claveSat, unidad, ubicacion, departamento, etiqueta, cuantos };
TextosCompartidos& textosRepetidos(Repetido r) {
    thread_local std::array<TextosCompartidos, size_t(Repetido::cuantos)> t;
    return t[size_t(r)];
}

// Las mismas etiquetas en el mismo orden son casi siempre unas pocas combinaciones: los
// artículos que las tienen comparten una sola lista.
QList<EtiquetaArticulo> etiquetasCompartidas(const Json& tags) {
    QList<EtiquetaArticulo> lista;
    lista.reserve(qsizetype(tags.size()));
    TextosCompartidos& textos = textosRepetidos(Repetido::etiqueta);
    QString clave;
    for (const Json& e : tags) {
        if (!e.is_object()) continue;
        EtiquetaArticulo x = EtiquetaArticulo::fromJson(e);
        textos.compartirEn(x.nombreEtiqueta);
        textos.compartirEn(x.nombreGrupo);
        clave += QString::number(x.idEtiqueta);
        clave += u'\x1f';
        clave += x.nombreEtiqueta;
        clave += u'\x1f';
        clave += QString::number(x.idGrupoEtiqueta);
        clave += x.nombreGrupo ? u'\x1f' : u'\x1d';
        clave += x.nombreGrupo.value_or(QString());
        clave += u'\x1e';
        lista.push_back(std::move(x));
    }
    if (lista.isEmpty()) return {};
    constexpr qsizetype kMaximoCombinaciones = 1024;
    thread_local QHash<QString, QList<EtiquetaArticulo>> vistas;
    if (const auto it = vistas.constFind(clave); it != vistas.cend() && *it == lista) return *it;
    if (vistas.size() < kMaximoCombinaciones) vistas.insert(clave, lista);
    return lista;
}

// Los textos propios de un artículo (su nombre, sus códigos, sus direcciones) van juntos en un
// solo bloque de memoria: cada bloque aparte lleva su cabecera y el redondeo del asignador, que
// en textos de una docena de letras cuestan casi lo que el texto. Cada uno sigue siendo un
// QString cualquiera, con su fin en cero; el que se cambie se copia aparte como cualquier
// QString compartido. Un texto largo o ya compartido con otros artículos se queda como está.
struct TextoPropio {
    QString* texto = nullptr;
    TextoOpcional* opcional = nullptr;
    const QString& leer() const { return texto ? *texto : **opcional; }
    void poner(QString t) const {
        if (texto) *texto = std::move(t);
        else *opcional = std::move(t);
    }
};

void juntarTextosPropios(std::initializer_list<TextoPropio> textos) {
    constexpr qsizetype kLargoMaximo = 1024;
    const auto juntable = [](const QString& t) {
        return !t.isEmpty() && t.size() <= kLargoMaximo && !t.data_ptr().isShared();
    };
    qsizetype total = 0;
    int cuantos = 0;
    for (const TextoPropio& t : textos) {
        if (!juntable(t.leer())) continue;
        total += t.leer().size() + 1;
        ++cuantos;
    }
    if (cuantos < 2) return;
    QString bloque(total - 1, Qt::Uninitialized);
    char16_t* letras = bloque.data_ptr().data();
    qsizetype pos = 0;
    for (const TextoPropio& t : textos) {
        const QString& original = t.leer();
        if (!juntable(original)) continue;
        const qsizetype n = original.size();
        std::copy_n(original.utf16(), n, letras + pos);
        letras[pos + n] = u'\0';
        QString::DataPointer parte = bloque.data_ptr();
        parte.ptr = letras + pos;
        parte.size = n;
        t.poner(QString(std::move(parte)));
        pos += n + 1;
    }
}

// Lo que hace inservible a un artículo del servidor, antes de leer nada: un texto enorme
// (un nombre de 30 MB llegaba entero a la caché y a la ventana) o un id que no cabe en 64
// bits (acotado, era el id de otro artículo).
void exigirArticuloCuerdo(const Json& j) {
    // Los nombres, códigos e ids se reconocen por su clave; estas dos no lo dicen.
    json::exigirRegistroCuerdo(j, {"objetoImp", "ubicacion"});
}

} // namespace

ArticuloListaItem ArticuloListaItem::fromJson(const Json& j) {
    exigirArticuloCuerdo(j);
    ArticuloListaItem a;
    a.idArticulo = json::porTipo::entero(j, primeraClave(j, "idArticulo", "id")).value_or(0);
    a.nombre = aTexto(j, primeraClave(j, "nombreArticulo", "nombre"));
    a.descripcion = json::porTipo::texto(j, "descripcion");
    a.notasInternas = json::porTipo::texto(j, "notasInternas");
    a.urlWeb = json::porTipo::texto(j, "urlWeb");
    a.sku = aTexto(j, "sku");
    a.skuProveedor = aTexto(j, "skuProveedor");
    a.codigoBarras = aTexto(j, "codigoBarras");
    a.claveProdServ = aTexto(j, "claveProdServ");
    a.claveUnidad = recortadoO(j, "claveUnidad", QStringLiteral("H87"));
    a.objetoImp = recortadoO(j, "objetoImp", QStringLiteral("02"));
    a.precioVenta = aDecimal(j, "precioVenta");
    a.precioCompra = aDecimal(j, "precioCompra");
    // Un precio negativo se mostraba y se podía cobrar; las existencias negativas sí valen.
    if (a.precioVenta < 0 || a.precioCompra < 0) throw RegistroInvalido("Artículo con un precio negativo");
    a.stock = aCantidad(j, "stock");
    a.stockMinimo = aCantidad(j, "stockMinimo");
    a.unidadMedida = recortadoO(j, "unidadMedida", QStringLiteral("PIEZA")).toUpper();
    a.permiteDecimales = aBool(j, "permiteDecimales");
    a.separarGananciaInventario = aBool(j, "separarGananciaInventario");
    a.esServicio = aBool(j, "esServicio");
    a.excluirMasVendidos = aBool(j, "excluirMasVendidos");
    a.ubicacion = aTexto(j, "ubicacion").trimmed();
    a.controlaSerie = aBool(j, "controlaSerie");
    a.idProveedorPreferido = aIdRecurso(j, "idProveedorPreferido");
    a.idDepartamento = aIdRecurso(j, "idDepartamento");
    a.nombreDepartamento = json::porTipo::texto(j, "nombreDepartamento");
    const QString depto = a.nombreDepartamento.value_or(QString()).trimmed();
    a.categoria = depto.isEmpty() ? resolverCategoria(a.nombre) : depto;
    a.idCategoriaArticulo = aIdRecurso(j, "idCategoriaArticulo");
    a.nombreCategoriaArticulo = json::porTipo::texto(j, "nombreCategoriaArticulo");
    if (const Json* tags = modelo::valor(j, "etiquetas")) {
        if (!tags->is_array()) throw RegistroInvalido("Campo etiquetas: se esperaba una lista");
        if (!tags->empty()) a.etiquetas = etiquetasCompartidas(*tags);
    }
    a.idRecursoImagen = aIdRecurso(j, "idRecursoImagen");
    a.imagenUrl = json::porTipo::texto(j, "imagenUrl");
    a.idRecursoImagen2 = aIdRecurso(j, "idRecursoImagen2");
    a.imagenUrl2 = json::porTipo::texto(j, "imagenUrl2");
    a.idRecursoImagen3 = aIdRecurso(j, "idRecursoImagen3");
    a.imagenUrl3 = json::porTipo::texto(j, "imagenUrl3");
    a.imagenesExtra = imagenesExtraDesdeJson(j);
    a.fechaCreacion = aDateTime(j, "fechaCreacion");
    textosRepetidos(Repetido::claveSat).compartirEn(a.claveProdServ);
    for (QString* t : {&a.claveUnidad, &a.objetoImp, &a.unidadMedida})
        textosRepetidos(Repetido::unidad).compartirEn(*t);
    textosRepetidos(Repetido::ubicacion).compartirEn(a.ubicacion);
    TextosCompartidos& departamentos = textosRepetidos(Repetido::departamento);
    departamentos.compartirEn(a.categoria);
    for (TextoOpcional* t : {&a.nombreDepartamento, &a.nombreCategoriaArticulo})
        if (*t) *t = departamentos.compartir(**t);
    // Lo que sí se repite ya quedó compartido; lo que no (una ubicación única) también se junta.
    juntarTextosPropios({{&a.nombre},
                         {&a.sku},
                         {&a.skuProveedor},
                         {&a.codigoBarras},
                         {nullptr, &a.descripcion},
                         {nullptr, &a.imagenUrl},
                         {nullptr, &a.imagenUrl2},
                         {nullptr, &a.imagenUrl3},
                         {nullptr, &a.urlWeb},
                         {nullptr, &a.notasInternas},
                         {&a.ubicacion},
                         {&a.claveProdServ},
                         {&a.categoria},
                         {nullptr, &a.nombreDepartamento},
                         {nullptr, &a.nombreCategoriaArticulo}});
    return a;
}

ArticuloListaItem ArticuloListaItem::filaDeCatalogo(const Json& j) {
    ArticuloListaItem a = fromJson(j);
    if (a.idArticulo < 1) throw RegistroInvalido("Artículo sin id");
    return a;
}

QStringList ArticuloListaItem::urlsGaleria() const {
    QStringList salida;
    for (const auto* u : {&imagenUrl, &imagenUrl2, &imagenUrl3}) {
        const QString t = u->value_or(QString()).trimmed();
        if (!t.isEmpty()) salida.push_back(t);
    }
    for (const ImagenArticulo& i : imagenesExtra) {
        const QString t = i.url.trimmed();
        if (!t.isEmpty()) salida.push_back(t);
    }
    return salida;
}

std::optional<QString> ArticuloListaItem::primeraImagenDisponible() const {
    const QStringList urls = urlsGaleria();
    if (urls.isEmpty()) return std::nullopt;
    return urls.first();
}

QList<ImagenArticulo> ArticuloListaItem::imagenes() const {
    QList<ImagenArticulo> salida;
    const std::pair<const IdOpcional*, const TextoOpcional*> lugares[] = {
        {&idRecursoImagen, &imagenUrl}, {&idRecursoImagen2, &imagenUrl2}, {&idRecursoImagen3, &imagenUrl3}};
    for (const auto& [id, url] : lugares) {
        const QString t = url->value_or(QString()).trimmed();
        if (!t.isEmpty()) salida.push_back(ImagenArticulo{*id, t});
    }
    salida.append(imagenesExtra);
    return salida;
}

QString ArticuloListaItem::stockTexto() const {
    return formatoCantidadStock(stock);
}

QString ArticuloListaItem::stockVisible() const {
    return esServicio ? QStringLiteral("Sin inventario") : stockTexto();
}

ArticulosEstadoStock ArticuloListaItem::estadoStock() const {
    if (stock < 0) return ArticulosEstadoStock::negativo;
    if (stock == 0) return ArticulosEstadoStock::agotado;
    if (stockMinimo > 0 && stock <= stockMinimo) return ArticulosEstadoStock::bajo;
    return ArticulosEstadoStock::ok;
}

ArticuloListaItem ArticuloListaItem::conSat(const QString& prodServ, const QString& unidad,
                                            const QString& objeto) const {
    ArticuloListaItem copia = *this;
    copia.claveProdServ = prodServ;
    copia.claveUnidad = unidad;
    copia.objetoImp = objeto;
    return copia;
}

bool articuloSinCostoCompra(const ArticuloListaItem& articulo) {
    return !articulo.esServicio && !(articulo.precioCompra > 0);
}

} // namespace nuvra
