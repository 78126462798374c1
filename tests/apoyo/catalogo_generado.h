/*
 * Builds invented articles from one seeded generator and turns them into the JSON a server list
 * would carry. generarCatalogo picks a family for each article and derives its name, model, codes,
 * prices, stock, labels and date from successive draws. All articles share that generator, so
 * adding, removing or reordering a draw changes everything generated after it.
 * articuloGeneradoComoJson draws nothing and only converts a finished article.
 */
#pragma once

// Un catálogo de artículos inventado pero parecido al de una tienda de seguridad, redes y
// electrónica: nombres con tipo, atributos, marca y modelo; claves internas y del
// proveedor, códigos de barras, claves SAT, etiquetas, existencias y fechas. Siempre el
// mismo para la misma semilla, para comparar corridas.

#include "marco/json/json.h"
#include "models/articulo_lista_item.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <random>

namespace nuvra::pruebas {

inline QList<ArticuloListaItem> generarCatalogo(int cantidad, unsigned semilla = 7) {
    // Both lists need at least one element, since elegir takes a remainder by their size. tipo is
    // read as UTF-8 because it has accents; the prefix and the key are plain ASCII.
    struct Familia {
        const char* tipo;
        QStringList atributos;
        QStringList marcas;
        const char* prefijoSku;
        const char* claveSat;
    };
    // The order and length of these lists are part of the result: a new family or attribute
    // changes the catalogue for the same seed.
    const QList<Familia> familias{
        {"Cámara bala",
         {"2MP", "4MP", "5 MP", "8MP", "1080p", "IR 30m", "exterior", "metálica"},
         {"Hikvision", "Dahua", "Provision", "Epcom"},
         "CAM",
         "46171610"},
        {"Cámara domo",
         {"2MP", "4 mp", "720p", "varifocal", "interior", "audio", "PTZ"},
         {"Hikvision", "Dahua", "Axis", "Bosch"},
         "CAM",
         "46171610"},
        {"Grabadora NVR",
         {"4 canales", "8 canales", "16 canales", "PoE", "4K", "H.265+"},
         {"Hikvision", "Dahua", "Epcom"},
         "NVR",
         "45111800"},
        {"Grabadora DVR",
         {"4 canales", "8 canales", "1080p lite", "5 en 1"},
         {"Hikvision", "Dahua"},
         "DVR",
         "45111800"},
        {"Cable UTP",
         {"Cat5e", "Cat6", "305 m", "exterior", "interior", "gris", "azul", "100% cobre"},
         {"Panduit", "Belden", "Saxxon", "Linkedpro"},
         "CAB",
         "26121600"},
        {"Conector RJ45",
         {"Cat5e", "Cat6", "blindado", "bolsa 100 piezas", "pasante"},
         {"Panduit", "Linkedpro", "Saxxon"},
         "CON",
         "39121400"},
        {"Disco duro",
         {"1TB", "2TB", "4TB", "6 TB", "videovigilancia", "SATA", "3.5\""},
         {"Western Digital", "Seagate", "Toshiba"},
         "HDD",
         "43201803"},
        {"Fuente de poder",
         {"12V 1A", "12V 5A", "12V 10A", "9 canales", "gabinete", "regulada"},
         {"Epcom", "Saxxon", "Provision"},
         "FTE",
         "39121000"},
        {"Radio portátil",
         {"UHF", "VHF", "16 canales", "5W", "batería de litio", "manos libres"},
         {"Baofeng", "Kenwood", "Motorola", "Icom"},
         "RAD",
         "43191500"},
        {"Audífono",
         {"diadema", "micrófono", "USB", "3.5 mm", "inalámbrico", "cancelación de ruido"},
         {"Logitech", "Steren", "Jabra"},
         "AUD",
         "43211700"},
        {"Memoria micro SD",
         {"32GB", "64GB", "128GB", "clase 10", "alta resistencia"},
         {"Kingston", "Hikvision", "Adata"},
         "MEM",
         "43201800"},
        {"Caja de registro",
         {"4x4", "PVC", "exterior", "IP66", "con tapa", "eléctrica"},
         {"Volteck", "Surtek", "Truper"},
         "CAJ",
         "39131700"},
        {"Switch PoE",
         {"4 puertos", "8 puertos", "16 puertos", "Gigabit", "administrable", "rack"},
         {"TP-Link", "Ubiquiti", "Cisco", "Hikvision"},
         "SWI",
         "43222600"},
        {"Balun de video",
         {"HD", "pasivo", "par", "4K", "conector BNC"},
         {"Epcom", "Saxxon"},
         "BAL",
         "26121600"},
    };
    const QStringList etiquetasNombres{"Oferta", "Exterior", "Interior", "IP", "Analógico", "Kit", "Nuevo"};
    std::mt19937 rng(semilla);
    // Gives 0 to n - 1; n must be greater than zero.
    auto elegir = [&](int n) { return int(rng() % unsigned(n)); };
    // A fixed start instead of the current time keeps the dates equal between runs.
    const QDateTime base(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);

    QList<ArticuloListaItem> salida;
    salida.reserve(cantidad);
    for (int i = 1; i <= cantidad; ++i) {
        const Familia& f = familias.at(elegir(int(familias.size())));
        ArticuloListaItem a;
        a.idArticulo = i;
        const QString marca = f.marcas.at(elegir(int(f.marcas.size())));
        QStringList partes{QString::fromUtf8(f.tipo)};
        const int numAtributos = 1 + elegir(3);
        // Repeated draws are dropped, so "Cat6", "Cat6", "gris" leaves two attributes; the first
        // is always kept.
        for (int k = 0; k < numAtributos; ++k) {
            const QString at = f.atributos.at(elegir(int(f.atributos.size())));
            if (!partes.contains(at)) partes << at;
        }
        partes << marca;
        // For the prefix "CAM", draws of 234, 2 and 0 give "CA-1234C-IRF". The suffix appears
        // about one time in three.
        const QString modelo = QStringLiteral("%1-%2%3%4")
                                   .arg(QString::fromLatin1(f.prefijoSku).left(2))
                                   .arg(1000 + elegir(9000))
                                   .arg(QChar(u'A' + elegir(26)))
                                   .arg(elegir(3) == 0 ? QStringLiteral("-IRF") : QString());
        // The name and skuProveedor decide separately whether to carry the model, so it can be in
        // both, in one or in neither.
        if (elegir(2) == 0) partes << modelo;
        a.nombre = partes.join(u' ');
        // The article number makes it unique even where families share a prefix: article 42 with
        // "CAM" gives "CAM-000042".
        a.sku = QStringLiteral("%1-%2").arg(QString::fromLatin1(f.prefijoSku)).arg(i, 6, 10, QChar(u'0'));
        a.skuProveedor = elegir(4) == 0 ? QString() : modelo;
        // Always 13 digits when present: 123456 is padded to ten and gives "7500000123456".
        a.codigoBarras = elegir(3) == 0 ? QString()
                                        : QStringLiteral("750%1").arg(qulonglong(rng()) % 10000000000ULL, 10,
                                                                      10, QChar(u'0'));
        a.claveProdServ = QString::fromLatin1(f.claveSat);
        // The two-argument arg replaces both markers at once, so a "%" in the name, as in "100%
        // cobre", is not scanned again.
        if (elegir(5) == 0)
            a.descripcion = QStringLiteral("<p>%1 marca %2, garantía de 1 año.</p>").arg(a.nombre, marca);
        // From 50.00 to 5049.99, with the purchase price at 70 % of it.
        a.precioVenta = 50 + elegir(5000) + elegir(100) / 100.0;
        a.precioCompra = a.precioVenta * 0.7;
        // About one in six is forced to zero; the rest run from -3 to 76, so negative stock also
        // appears.
        a.stock = elegir(6) == 0 ? 0 : elegir(80) - 3;
        a.stockMinimo = elegir(10);
        a.nombreDepartamento = QStringLiteral("Seguridad");
        // n is drawn once, before the loop, and gives zero to two labels. Unlike the attributes,
        // the same label can come up twice.
        for (int k = 0, n = elegir(3); k < n; ++k) {
            EtiquetaArticulo e;
            // The id is the position in the list plus one, so an id always has the same name and
            // group: 3 is "Interior" in group 1.
            e.idEtiqueta = 1 + elegir(int(etiquetasNombres.size()));
            e.nombreEtiqueta = etiquetasNombres.at(int(e.idEtiqueta - 1));
            e.idGrupoEtiqueta = 1 + e.idEtiqueta % 3;
            a.etiquetas << e;
        }
        // About one in ten has no date. Adding i seconds separates articles of the same day: 31
        // days and article 5 give 2024-02-01 08:00:05 UTC.
        if (elegir(10) != 0) a.fechaCreacion = base.addSecs(qint64(elegir(900)) * 86400 + i);
        salida << a;
    }
    return salida;
}

// Un artículo del catálogo inventado como lo manda el servidor en sus listas.
inline Json articuloGeneradoComoJson(const ArticuloListaItem& a) {
    // Starting from an array makes an article without labels send an empty list instead of null.
    Json etiquetas = Json::array();
    for (const auto& e : a.etiquetas)
        etiquetas.push_back(e.toJson());
    // Empty codes and a missing department go out as empty strings, so these keys are always
    // present. claveUnidad is the same for every article.
    Json j{{"idArticulo", a.idArticulo},
           {"nombre", a.nombre.toStdString()},
           {"sku", a.sku.toStdString()},
           {"skuProveedor", a.skuProveedor.toStdString()},
           {"codigoBarras", a.codigoBarras.toStdString()},
           {"claveProdServ", a.claveProdServ.toStdString()},
           {"claveUnidad", "H87"},
           {"precioVenta", a.precioVenta},
           {"precioCompra", a.precioCompra},
           {"stock", a.stock},
           {"stockMinimo", a.stockMinimo},
           {"nombreDepartamento", a.nombreDepartamento.value_or(QString()).toStdString()},
           {"etiquetas", etiquetas}};
    // Unlike the keys above, the description and the date are left out altogether when they have
    // no value.
    if (a.descripcion) j["descripcion"] = a.descripcion->toStdString();
    if (a.fechaCreacion) j["fechaCreacion"] = a.fechaCreacion->toString(Qt::ISODate).toStdString();
    return j;
}

} // namespace nuvra::pruebas
