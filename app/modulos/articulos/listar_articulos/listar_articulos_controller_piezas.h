#pragma once

// Piezas internas de la lista de artículos que comparten sus unidades (la carga, el orden en
// el equipo y los filtros): las comparaciones del orden, los filtros de un renglón y la
// preferencia de artículos por página. No son parte del contrato del controlador.

#include "models/articulo_lista_item.h"

#include <QList>
#include <QString>
#include <vector>

namespace nuvra::lista_articulos_interno {


inline const QString kTodos = QStringLiteral("todos");
inline const QString kClavePorPagina = QStringLiteral("listar_articulos_por_pagina");

inline bool esPorPaginaValido(qint64 v) {
    return v == 10 || v == 20 || v == 50;
}

// Orden total de los dobles: −0 antes de 0 y cualquier NaN después de todo número, para
// que ordenar nunca dependa de comparaciones que no son un orden.
inline int compararDobles(double a, double b) {
    const bool naA = std::isnan(a);
    const bool naB = std::isnan(b);
    if (naA || naB) return naA == naB ? 0 : (naA ? 1 : -1);
    if (a < b) return -1;
    if (a > b) return 1;
    const bool negA = std::signbit(a);
    const bool negB = std::signbit(b);
    if (negA == negB) return 0;
    return negA ? -1 : 1;
}

inline int compararEnteros(qint64 a, qint64 b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Por unidad de código, sin el idioma: las letras acentuadas van después de la z.
inline int compararNombres(const ArticuloListaItem& a, const ArticuloListaItem& b) {
    const int c = QString::compare(a.nombre.toLower(), b.nombre.toLower(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

inline bool esDigitoAscii(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Clave de producto de ocho dígitos y clave de unidad de 1 a 20 letras o dígitos.
inline bool articuloTieneDatosSat(const QString& claveProdServ, const QString& claveUnidad) {
    const QString ps = claveProdServ.trimmed();
    if (ps.size() != 8 || !std::all_of(ps.begin(), ps.end(), esDigitoAscii)) return false;
    const QString u = claveUnidad.trimmed().toUpper();
    if (u.isEmpty() || u.size() > 20) return false;
    return std::all_of(u.begin(), u.end(), [](QChar c) {
        return esDigitoAscii(c) || (c.unicode() >= u'A' && c.unicode() <= u'Z');
    });
}

inline bool cumpleFiltroEstado(const ArticuloListaItem& a, const QString& filtro) {
    if (filtro == QStringLiteral("agotados")) return a.estadoStock() == ArticulosEstadoStock::agotado;
    if (filtro == QStringLiteral("negativos")) return a.estadoStock() == ArticulosEstadoStock::negativo;
    if (filtro == QStringLiteral("bajos")) return a.estadoStock() == ArticulosEstadoStock::bajo;
    if (filtro == QStringLiteral("sat_error")) return !articuloTieneDatosSat(a.claveProdServ, a.claveUnidad);
    if (filtro == QStringLiteral("sin_costo")) return articuloSinCostoCompra(a);
    return true;
}

inline bool cumpleFiltroPrecio(const ArticuloListaItem& a, const QString& filtro) {
    const double p = a.precioVenta;
    if (filtro == QStringLiteral("0-100")) return p <= 100;
    if (filtro == QStringLiteral("101-500")) return p > 100 && p <= 500;
    if (filtro == QStringLiteral("501+")) return p > 500;
    return true; // un NaN no pasa ningún rango, pero "todos" y lo desconocido no filtran
}

inline bool cumpleFiltroDepartamento(const ArticuloListaItem& a, const QString& filtro) {
    const QString f = filtro.trimmed();
    if (f.isEmpty() || f == kTodos) return true;
    const QString depto = a.nombreDepartamento.value_or(QString()).trimmed();
    if (f == QStringLiteral("sin_departamento")) return depto.isEmpty();
    return depto.toLower() == f.toLower();
}

// Las claves de "recién agregados" de una lista (fecha en milisegundos y id), calculadas
// una vez por artículo y no dos por comparación.
class ClavesRecientesLocal {
public:
    ClavesRecientesLocal(const QList<ArticuloListaItem>& cargados, const std::vector<qsizetype>& lista) {
        fechas_.reserve(lista.size());
        ids_.reserve(lista.size());
        conFecha_.reserve(lista.size());
        for (qsizetype i : lista) {
            const ArticuloListaItem& a = cargados.at(i);
            const bool con = a.fechaCreacion && a.fechaCreacion->isValid();
            conFecha_.push_back(con);
            fechas_.push_back(con ? a.fechaCreacion->toMSecsSinceEpoch() : 0);
            ids_.push_back(a.idArticulo);
        }
    }
    // Las mismas reglas que compararRecienAgregados, por posición en la lista.
    int comparar(size_t x, size_t y) const {
        if (conFecha_[x] && conFecha_[y]) {
            const int c = compararEnteros(fechas_[y], fechas_[x]);
            if (c != 0) return c;
        } else if (conFecha_[x] != conFecha_[y]) {
            return conFecha_[x] ? -1 : 1;
        }
        return compararEnteros(ids_[y], ids_[x]);
    }

private:
    std::vector<qint64> fechas_;
    std::vector<qint64> ids_;
    std::vector<bool> conFecha_;
};


// Ordena las posiciones de `lista` con las reglas de compararPorOrden, con las claves de
// cada artículo preparadas antes (las minúsculas del nombre, las fechas).
inline void ordenarPorClavesLocal(const QList<ArticuloListaItem>& cargados, std::vector<qsizetype>& lista,
                           const QString& o) {
    const size_t n = lista.size();
    std::vector<size_t> pos(n);
    std::iota(pos.begin(), pos.end(), size_t(0));
    const bool porNombre = o == QStringLiteral("nombre_asc");
    const bool porStock = o == QStringLiteral("stock_asc") || o == QStringLiteral("stock_desc");
    const bool porPrecio = o == QStringLiteral("precio_asc") || o == QStringLiteral("precio_desc");
    const bool descendente = o == QStringLiteral("stock_desc") || o == QStringLiteral("precio_desc");
    const bool porId = o == QStringLiteral("default");
    std::vector<QString> nombres;
    if (porNombre || porStock) {
        nombres.reserve(n);
        for (qsizetype i : lista)
            nombres.push_back(cargados.at(i).nombre.toLower());
    }
    const auto nombre = [&](size_t x, size_t y) {
        const int c = QString::compare(nombres[x], nombres[y], Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
    const auto id = [&](size_t x, size_t y) {
        return compararEnteros(cargados.at(lista[y]).idArticulo, cargados.at(lista[x]).idArticulo);
    };
    std::optional<ClavesRecientesLocal> recientes;
    if (!porNombre && !porStock && !porPrecio && !porId) recientes.emplace(cargados, lista);
    std::stable_sort(pos.begin(), pos.end(), [&](size_t x, size_t y) {
        const ArticuloListaItem& a = cargados.at(lista[x]);
        const ArticuloListaItem& b = cargados.at(lista[y]);
        if (porNombre) return nombre(x, y) < 0;
        if (porStock) {
            int c = compararDobles(a.stock, b.stock);
            if (descendente) c = -c;
            return (c != 0 ? c : nombre(x, y)) < 0;
        }
        if (porPrecio) {
            int c = compararDobles(a.precioVenta, b.precioVenta);
            if (descendente) c = -c;
            return (c != 0 ? c : id(x, y)) < 0;
        }
        if (porId) return id(x, y) < 0;
        return recientes->comparar(x, y) < 0;
    });
    std::vector<qsizetype> ordenada;
    ordenada.reserve(n);
    for (size_t p : pos)
        ordenada.push_back(lista[p]);
    lista = std::move(ordenada);
}

} // namespace nuvra::lista_articulos_interno
